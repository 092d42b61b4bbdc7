#pragma once
// CSetDialog: the settings dialog (game mode, engine kind, base depth and
// the computer's thinking-time limit, a choice of none, 1, 3, 10 or 30 s,
// and the chance engine's table size in MiB).
// The mode buttons and the engine buttons are two separate exclusive
// groups, so exactly one of each is checked whenever the dialog shows.
// The depth is a spin box over the engines' base depths 1..10, so no text
// can become a depth without a word. The rule set chosen here takes effect
// with the next game.

#include "records/gamesettings.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QSpinBox;

class CSetDialog : public QDialog {
    Q_OBJECT
public:
    explicit CSetDialog(QWidget* parent = nullptr);

    // Shows the values and runs the dialog modally. On OK the values are
    // overwritten with the controls' choices; on Cancel they are untouched.
    bool Edit(GameSettingsValues& values);

    // Puts the values into the controls (what the dialog shows when it opens).
    void ShowValues(const GameSettingsValues& values);
    // The controls read back: mode, engine, the depth, then the limit.
    GameSettingsValues ReadValues() const;

    static constexpr int MinDepth = 1;
    static constexpr int MaxDepth = 10;

    // Control numbers of the engine buttons, by engine index 0..6.
    static constexpr int EngineButtons[7] = {1003, 1004, 1005, 1007, 1008, 1009, 1010};
    static constexpr int ModeButtons[3] = {1001, 1002, 1006};
    // Control number of the time-limit list.
    static constexpr int LimitBox = 1013;
    // Control numbers of the draw rules: the ply list and the repetition box.
    static constexpr int DrawPliesBox = 1014;
    static constexpr int RepetitionCheck = 1015;
    // Control number of the rule-set list (this game's rules, Taiwan rules).
    static constexpr int RulesBox = 1016;
    // Control number of the chance engine's table size (MiB).
    static constexpr int HashBox = 1011;

    // Writes every text again in the language of the moment.
    void Retranslate();

private:
    // The texts of the lists' items.
    void FillLists();

    QButtonGroup* m_modeGroup = nullptr;
    QButtonGroup* m_engineGroup = nullptr;
    QSpinBox* m_depthEdit = nullptr;
    QComboBox* m_limitBox = nullptr;
    QComboBox* m_drawPliesBox = nullptr;
    QCheckBox* m_repetitionCheck = nullptr;
    QComboBox* m_rulesBox = nullptr;
    QSpinBox* m_hashEdit = nullptr;
};
