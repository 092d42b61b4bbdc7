/*
 * Instantiates the shared node loop with this class's fail-soft Rules.
 */
#include "search/fabsearchengine.h"

#include "search/nodeloop.h"


int CFABSearchEngine::AlphaBeta(int d, int alpha, int beta, int pass)
{
    return searchutil::AlphaBetaNode(*this, d, alpha, beta, pass);
}
