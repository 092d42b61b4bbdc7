#pragma once
// Dialog units to pixels: 1.5 pixels per unit on both axes, rounded half up.

#include <QRect>

inline int DuToPx(int units) { return (units * 3 + 1) / 2; }

inline QRect DuRect(int x, int y, int w, int h) { return QRect(DuToPx(x), DuToPx(y), DuToPx(w), DuToPx(h)); }
