#include "gamecontroller.h"

#include "gamerecord.h"

#include "../search/enginefactory.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace {

const char* const ThinkingNotice = " 电脑正在思考，请勿打扰";
const char* const OpenFileError = "打开文件出错";
const char* const ErrorCaption = "错误提示";

constexpr int SoundMove = 20;
constexpr int SoundWin = 21;
constexpr int SoundFail = 22;
constexpr int SoundClick = 23;
constexpr int SoundFire = 24;

std::string Format(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// The piece code behind each shuffled index of a random deal.
PieceCode DealtPiece(int index)
{
    static constexpr PieceCode table[32] = {
        7, 7, 7, 7, 7, 14, 14, 14, 14, 14, 3, 3, 10, 10, 2, 2,
        9, 9, 6, 6, 13, 13, 4, 4, 11, 11, 5, 5, 12, 12, 1, 8,
    };
    return table[index];
}

std::string CountLine(const char* prefix, const CLList& list, int firstCode)
{
    static const char* const items[7] = {
        "将：%d;", "士：%d;", "象：%d;", "马：%d;", "车：%d;", "炮：%d;", "兵：%d;",
    };
    std::string line = prefix;
    for (int k = 0; k < 7; ++k)
        line += Format(items[k], list.CountOf(static_cast<std::uint8_t>(firstCode + k)));
    return line;
}

} // namespace

CGameController::CGameController(CGameView& view)
    : m_view(view)
    , m_defaultRandom(static_cast<std::uint32_t>(std::time(nullptr)))
{
    std::error_code ec;
    m_startDir = std::filesystem::current_path(ec);
    m_position = std::make_unique<CPosition>();
    m_evaluator = std::make_unique<CEvaluate>();
}

CGameController::~CGameController()
{
    Shutdown();
    m_engine.reset();
    m_evaluator.reset();
    m_position.reset();
}

void CGameController::Shutdown()
{
    if (m_worker.joinable()) {
        if (m_engine)
            m_engine->RequestStop();
        m_worker.join();
    }
    // Anything the worker posted is dropped from here on.
    m_alive = std::make_shared<int>(0);
    ++m_turnSerial;
}

void CGameController::Initialise()
{
    m_gameMode = HumanVsComputer;
    m_demoOn = 0;
    m_dealOption = 0;
    m_difficulty = 1;
    m_baseDepth = 5;
    CreateEngine();
    StartGame();
}

// ---------------------------------------------------------------------------
// Injection points

void CGameController::SetRandomSource(std::function<int()> next, std::function<void()> seedFromClock)
{
    m_randomNext = std::move(next);
    m_randomSeed = std::move(seedFromClock);
}

void CGameController::SetTickClock(std::function<std::uint32_t()> clock) { m_tickClock = std::move(clock); }

void CGameController::SetEngineFactory(std::function<CSearchEngine*(int)> factory) { m_engineFactory = std::move(factory); }

std::unique_ptr<CSearchEngine> CGameController::ExchangeEngine(std::unique_ptr<CSearchEngine> engine)
{
    JoinWorker();
    std::unique_ptr<CSearchEngine> old = std::move(m_engine);
    m_engine = std::move(engine);
    if (m_engine) {
        m_engine->SetPosition(m_position.get());
        m_engine->SetEvaluator(m_evaluator.get());
    }
    return old;
}

int CGameController::Draw()
{
    if (m_randomNext)
        return m_randomNext();
    return static_cast<int>(m_defaultRandom() & 0x7FFFFFFF);
}

void CGameController::SeedFromClock()
{
    if (m_randomSeed)
        m_randomSeed();
    else if (!m_randomNext)
        m_defaultRandom.seed(static_cast<std::uint32_t>(std::time(nullptr)));
}

std::uint32_t CGameController::Tick() const
{
    if (m_tickClock)
        return m_tickClock();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// ---------------------------------------------------------------------------
// Helpers

void CGameController::SetText(int control, const std::string& text) { m_view.SetControlText(control, text); }

void CGameController::ShowTurnText()
{
    SetText(StatusControl, SideToMove() == Black ? "  轮到黑方下" : "  轮到白方下");
}

bool CGameController::RefuseWhileThinking()
{
    if (m_computerThinking != 1)
        return false;
    SetText(StatusControl, ThinkingNotice);
    return true;
}

void CGameController::JoinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CGameController::WaitForWorker() { JoinWorker(); }

void CGameController::DecideWin(Side winner)
{
    ++m_gamesDecided;
    m_lastWinner = winner;
}

void CGameController::StartFireworks(int bursts)
{
    m_celebrating = 1;
    m_sparksAlive = 0;
    m_burstsLeft = bursts;
}

// A lift that no longer matches the board (the computer moved or took the
// piece, or the sides were exchanged under it) is put back.
void CGameController::DropStaleLift()
{
    if (!m_pieceLifted)
        return;
    BoardCell& cell = m_board[m_liftedRow][m_liftedCol];
    const bool intact = cell.cover == Lifted && cell.piece == m_liftedPiece;
    if (intact && CMoveGenerator::BelongsTo(cell.piece, SideToMove()))
        return;
    if (intact)
        cell.cover = FaceUp;
    m_pieceLifted = false;
}

// ---------------------------------------------------------------------------
// Game state and deal

void CGameController::DealBoard()
{
    if (m_dealOption == 2) {
        m_sideUndecided = false;
        return;
    }
    if (m_dealOption == 1) {
        m_sideUndecided = false;
        m_gameMode = HumanVsComputer;
        m_humanSide = White;
        m_board = Board{};
        m_board[0][0].piece = BlackPawn;
        m_board[0][3].piece = BlackCanon;
        m_board[1][1].piece = BlackElephant;
        m_board[1][6].piece = BlackBishop;
        m_board[2][4].piece = BlackHorse;
        m_board[3][3].piece = WhiteCar;
        return;
    }
    SeedFromClock();
    int shuffled[32];
    for (int i = 0; i < 32; ++i)
        shuffled[i] = i;
    for (int i = 0; i < 32; ++i) {
        const int j = Draw() % (32 - i);
        std::swap(shuffled[j], shuffled[31 - i]);
    }
    const std::int32_t cover = m_gameMode == Melee ? FaceUp : FaceDown;
    for (int k = 0; k < 32; ++k) {
        BoardCell& cell = m_board[k / 8][k % 8];
        cell.piece = DealtPiece(shuffled[k]);
        cell.cover = cover;
    }
}

void CGameController::RebuildPieceLists() { RebuildPieceListsFrom(m_board, *m_position); }

void CGameController::StartGame()
{
    JoinWorker();
    ++m_turnSerial;   // a turn of the old game never lands in the new one
    CreateEngine();
    m_celebrating = 0;
    m_inFlight.store(0, std::memory_order_release);
    m_sideUndecided = true;
    DealBoard();
    m_engine->Plan().Clear();
    m_computerThinking = 0;
    m_pieceLifted = false;
    m_humanToMove = true;
    if (m_gameMode == Melee) {
        m_humanSide = White;
        m_view.SetTitle("Duvora:混战");
    } else if (m_gameMode == HumanVsComputer) {
        m_view.SetTitle("Duvora:人机大战");
    } else {
        m_view.SetTitle("Duvora:人人大战");
    }
    RebuildPieceLists();
    m_engine->ApplyDepthRule(m_baseDepth);
    UpdateFaceDownCounts();
    UpdateFaceUpCounts();
    m_demoButtonText = "演示";
    SetText(DemoButton, m_demoButtonText);
    m_demoOn = 0;
    m_view.Repaint();
}

void CGameController::OnReplay()
{
    if (RefuseWhileThinking())
        return;
    m_dealOption = 0;
    StartGame();
}

// ---------------------------------------------------------------------------
// Player input

void CGameController::OnBoardClick(int x, int y)
{
    if (m_demoOn == 1)
        return;
    if (RefuseWhileThinking())
        return;
    if (x < 10 || y < 10 || x > 649 || y > 329)
        return;
    const int c = (x - 10) / 80;
    const int r = (y - 10) / 80;
    CPosition& gen = *m_position;

    const bool wasLifted = m_pieceLifted;
    DropStaleLift();
    if (wasLifted && !m_pieceLifted) {
        // The click only ends a lift that no longer applies.
    } else if (m_pieceLifted) {
        // The square under the image's centre; the board margin is not taken
        // off, so the last 10 pixels of a square count for the next one.
        const int dropCol = (m_dragX + 40) / 80;
        const int dropRow = (m_dragY + 40) / 80;
        const bool onBoard = dropCol < BoardCols && dropRow < BoardRows;
        if (onBoard && CMoveGenerator::IsLegal(m_board, m_liftedCol, m_liftedRow, dropCol, dropRow, false)) {
            const std::uint8_t moving = m_board[m_liftedRow][m_liftedCol].piece;
            const std::uint8_t captured = m_board[dropRow][dropCol].piece;
            if (m_view.IsSoundChecked())
                PlayIndexedSound(captured != 0 ? moving : SoundMove);
            gen.m_stack.PushMove(MakeSquare(m_liftedCol, m_liftedRow), MakeSquare(dropCol, dropRow), moving, captured,
                m_humanSide);
            gen.MakeMove(m_board, m_liftedCol, m_liftedRow, dropCol, dropRow);
            m_pieceLifted = false;
            UpdateFaceDownCounts();
            UpdateFaceUpCounts();
            if (CheckGameOver())
                return;
            m_engine->ApplyDepthRule(m_baseDepth);
            m_humanToMove = !m_humanToMove;
            if (m_gameMode == HumanVsComputer || m_gameMode == Melee) {
                m_computerThinking = 1;
                StartComputerTurn();
            }
        } else if (c == m_liftedCol && r == m_liftedRow) {
            m_pieceLifted = false;
            m_board[r][c].cover = FaceUp;
        }
    } else {
        BoardCell& cell = m_board[r][c];
        if (cell.cover == FaceDown) {
            if (m_view.IsSoundChecked())
                PlayIndexedSound(SoundClick);
            gen.m_stack.PushFlip(MakeSquare(c, r), m_humanSide);
            cell.cover = FaceUp;
            gen.PieceRevealed(cell.piece);
            if (m_sideUndecided) {
                m_humanSide = IsWhitePiece(cell.piece) ? White : Black;
                m_engine->SetOppSide(m_humanSide);
                m_sideUndecided = false;
            }
            UpdateFaceDownCounts();
            UpdateFaceUpCounts();
            m_engine->ApplyDepthRule(m_baseDepth);
            m_humanToMove = !m_humanToMove;
            if (m_gameMode == HumanVsComputer) {
                m_computerThinking = 1;
                StartComputerTurn();
            }
        } else if (cell.piece != 0) {
            if (!CMoveGenerator::BelongsTo(cell.piece, SideToMove()))
                return;
            m_pieceLifted = true;
            cell.cover = Lifted;
            m_liftedPiece = cell.piece;
            m_liftedCol = static_cast<std::uint8_t>(c);
            m_liftedRow = static_cast<std::uint8_t>(r);
            m_dragX = x - 40;
            m_dragY = y - 40;
        }
    }
    ShowTurnText();
    m_view.Repaint();
}

void CGameController::OnBoardDrag(int x, int y)
{
    if (!m_pieceLifted)
        return;
    m_dragX = std::clamp(x, 40, 620) - 40;
    m_dragY = std::clamp(y, 40, 300) - 40;
}

void CGameController::OnCancelLift()
{
    if (!m_pieceLifted)
        return;
    m_board[m_liftedRow][m_liftedCol].cover = FaceUp;
    m_pieceLifted = false;
    m_view.Repaint();
}

// ---------------------------------------------------------------------------
// Computer turn

ComputerSearchResult CGameController::SearchForTurn(Board& board, Side humanSide, int difficulty)
{
    ComputerSearchResult found;
    found.t0 = Tick();
    m_engine->SetOppSide(humanSide);
    m_engine->m_rootDepth = m_engine->m_fullDepth;
    m_engine->SearchBestMove(board, true);
    found.best = m_engine->m_bestMove;
    found.second = m_engine->m_secondMove;
    found.evalsAfterSearch = m_evaluator->GetEvalCount();
    m_engine->PrepareFlips(board, humanSide, difficulty);
    found.t1 = Tick();
    found.evals = m_evaluator->GetEvalCount();
    return found;
}

void CGameController::StartComputerTurn()
{
    JoinWorker();
    if (m_synchronousTurns) {
        PlayComputerTurn();
        return;
    }
    m_turnBoard = m_board;
    const Side humanSide = m_humanSide;
    const int difficulty = m_difficulty;
    const std::uint64_t serial = m_turnSerial;
    const std::weak_ptr<int> alive = m_alive;
    m_worker = std::thread([this, humanSide, difficulty, serial, alive] {
        const ComputerSearchResult found = SearchForTurn(m_turnBoard, humanSide, difficulty);
        m_view.PostToWindowThread([this, found, serial, alive] {
            if (alive.expired() || serial != m_turnSerial)
                return;
            JoinWorker();
            FinishComputerTurn(found);
        });
    });
}

void CGameController::PlayComputerTurn()
{
    m_turnBoard = m_board;
    const ComputerSearchResult found = SearchForTurn(m_turnBoard, m_humanSide, m_difficulty);
    FinishComputerTurn(found);
}

void CGameController::FinishComputerTurn(const ComputerSearchResult& found)
{
    CPosition& gen = *m_position;
    m_chosenMove = found.best;
    m_secondMove = found.second;
    m_lastTurn = ComputerTurnReport{};
    m_lastTurn.best = found.best;
    m_lastTurn.second = found.second;
    m_lastTurn.evalsAfterSearch = found.evalsAfterSearch;

    SetText(StatsControl, Format("共访问%d个结点,花费%.3f秒", found.evals,
                              static_cast<double>(found.t1 - found.t0) / 1000.0));

    SeedFromClock();
    int r = Draw() % 100;

    if (m_chosenMove.value == NoMoveValue) {
        if (gen.m_blackDown.IsEmpty() && gen.m_whiteDown.IsEmpty()) {
            // The computer can neither move nor flip: the human has won.
            PlayIndexedSound(SoundWin);
            m_view.ShowMessage("恭禧你，再接再励吧！", "", MessageIcon::None);
            const int left = m_humanSide == White ? gen.m_whiteDown.Count() + gen.m_whiteUp.Count()
                                                  : gen.m_blackDown.Count() + gen.m_blackUp.Count();
            StartFireworks(left);
            DecideWin(m_humanSide);
            m_lastTurn.action = ComputerAction::NoMoveWin;
            return;
        }
        if (!TrySafeFlip() && !TryDangerousFlip()) {
            // Nothing to flip after all: give the turn back rather than hang.
            m_humanToMove = true;
            m_computerThinking = 0;
            ShowTurnText();
        }
        return;
    }

    const MoveRecord best = m_chosenMove;
    const int d = best.value - m_secondMove.value;
    bool takeSecond = false;
    if (gen.m_stack.IsRepetition()) {
        const int isMove = best.piece == FlipMark ? 0 : 1;
        takeSecond = d < 100
            && gen.m_stack.DiffersFromFourthLast(MakeSquare(best.fromCol, best.fromRow),
                   MakeSquare(best.toCol, best.toRow), isMove) == 0;
    } else {
        if (m_engine->Plan().Holds())
            r += 10;
        if (d == 0)
            takeSecond = r <= 50;
        else if (d <= 10)
            takeSecond = r <= 30;
        else if (d <= 40)
            takeSecond = r <= 20;
        else if (d <= 80)
            takeSecond = r <= 10;
        else if (d <= 99)
            takeSecond = r < 5;
    }

    const MoveRecord& second = m_secondMove;
    std::string text;
    if (second.piece == FlipMark) {
        text = Format("两种最佳走法差为%d,最好走法为（%d,%d）到（%d,%d），次好走法为翻棋", d, best.fromRow, best.fromCol,
            best.toRow, best.toCol);
    } else if (best.piece == FlipMark) {
        text = Format("两种最佳走法差为%d,，最好走法为翻棋，次好走法为（%d,%d）到（%d,%d）", d, second.fromRow,
            second.fromCol, second.toRow, second.toCol);
    } else {
        text = Format("两种最佳走法差为%d,最好走法为（%d,%d）到（%d,%d），次好走法为（%d,%d）到（%d,%d）", d, best.fromRow,
            best.fromCol, best.toRow, best.toCol, second.fromRow, second.fromCol, second.toRow, second.toCol);
    }
    if (takeSecond) {
        text += ",电脑选用次好走法";
        m_chosenMove = m_secondMove;
    } else {
        text += ",电脑选用最好走法";
    }
    m_analysisText = text;
    SetText(AnalysisControl, text);
    m_lastTurn.secondChosen = takeSecond;

    MoveRecord move = m_chosenMove;
    // A second-best record that does not fit the board (left over from an
    // earlier search) is never played.
    if (takeSecond && move.piece != FlipMark
        && (move.fromCol >= BoardCols || move.toCol >= BoardCols || move.fromRow >= BoardRows
            || move.toRow >= BoardRows || m_board[move.fromRow][move.fromCol].piece == 0
            || !CMoveGenerator::IsLegal(m_board, move.fromCol, move.fromRow, move.toCol, move.toRow, false))) {
        m_chosenMove = move = best;
    }
    m_lastTurn.chosen = m_chosenMove;

    if (move.piece == FlipMark) {
        if (TrySafeFlip()) {
            SetText(AnalysisControl, m_analysisText + "，安全翻棋");
        } else if (TryDangerousFlip()) {
            SetText(AnalysisControl, m_analysisText + "，危险翻棋");
        } else {
            m_humanToMove = true;
            m_computerThinking = 0;
            ShowTurnText();
        }
        return;
    }

    const std::uint8_t moving = m_board[move.fromRow][move.fromCol].piece;
    const std::uint8_t captured = m_board[move.toRow][move.toCol].piece;
    const Side computerSide = 1 - m_humanSide;
    gen.m_stack.PushMove(MakeSquare(move.fromCol, move.fromRow), MakeSquare(move.toCol, move.toRow), moving, captured,
        computerSide);
    if (m_view.IsSoundChecked())
        PlayIndexedSound(captured == 0 ? SoundMove : moving);

    if (m_engine->Plan().Holds()) {
        m_engine->Plan().FollowPiece(move.fromCol, move.fromRow, move.toCol, move.toRow);
        const auto& t = m_engine->Plan().Squares();
        m_analysisText += Format("围车组合包括（%d,%d），（%d,%d），（%d,%d），（%d,%d）", t[0][1], t[0][0], t[1][1], t[1][0],
            t[2][1], t[2][0], t[3][1], t[3][0]);
        SetText(AnalysisControl, m_analysisText);
    }

    // The human's lift cannot survive the computer moving or taking it.
    if (m_pieceLifted
        && ((m_liftedCol == move.fromCol && m_liftedRow == move.fromRow)
            || (m_liftedCol == move.toCol && m_liftedRow == move.toRow))) {
        m_pieceLifted = false;
        if (m_liftedCol == move.toCol && m_liftedRow == move.toRow)
            m_board[move.toRow][move.toCol].cover = FaceUp;
    }

    m_lastTurn.action = ComputerAction::Move;
    m_lastTurn.col = move.toCol;
    m_lastTurn.row = move.toRow;
    m_flightPiece = moving;
    m_chosenMove.piece = moving;
    m_flightX = move.fromCol * CellSize + BoardOrigin;
    m_flightY = move.fromRow * CellSize + BoardOrigin;
    m_flightToX = move.toCol * CellSize + BoardOrigin;
    m_flightToY = move.toRow * CellSize + BoardOrigin;
    m_board[move.fromRow][move.fromCol].piece = 0;
    m_inFlight.store(1, std::memory_order_release);
}

bool CGameController::FlipForComputer(bool safe)
{
    const bool flipped = safe ? m_engine->TakeSafeFlip(m_board) : m_engine->TakeDangerousFlip(m_board);
    if (!flipped)
        return false;
    if (m_view.IsSoundChecked())
        PlayIndexedSound(0);
    UpdateFaceDownCounts();
    UpdateFaceUpCounts();
    SetText(AnalysisControl, safe ? "安全翻棋" : "危险翻棋");
    m_humanToMove = true;
    m_computerThinking = 0;
    SetText(StatusControl, m_humanSide == Black ? "  轮到黑方下" : "  轮到白方下");
    m_engine->ApplyDepthRule(m_baseDepth);
    m_view.Repaint();

    const CStack& stack = m_position->m_stack;
    const StackEntry& flip = stack.m_entries[(stack.m_next + CStack::Capacity - 1) % CStack::Capacity];
    m_lastTurn.action = safe ? ComputerAction::SafeFlip : ComputerAction::DangerousFlip;
    m_lastTurn.col = flip.fromCol;
    m_lastTurn.row = flip.fromRow;
    return true;
}

bool CGameController::TrySafeFlip() { return FlipForComputer(true); }

bool CGameController::TryDangerousFlip() { return FlipForComputer(false); }

void CGameController::LandFlyingPiece()
{
    m_flightX = m_flightToX;
    m_flightY = m_flightToY;
    BoardCell& target = m_board[m_chosenMove.toRow][m_chosenMove.toCol];
    if (target.piece != 0)
        m_position->PieceCaptured(target.piece);
    target.piece = m_flightPiece;
    target.cover = FaceUp;
    m_inFlight.store(0, std::memory_order_release);
    UpdateFaceDownCounts();
    UpdateFaceUpCounts();
    if (CheckGameOver())
        return;
    m_humanToMove = true;
    m_computerThinking = 0;
    SetText(StatusControl, m_humanSide == Black ? "  轮到黑方下" : "  轮到白方下");
    m_engine->ApplyDepthRule(m_baseDepth);
}

bool CGameController::CheckGameOver()
{
    const CPosition& gen = *m_position;
    const bool blackLost = gen.m_blackDown.IsEmpty() && gen.m_blackUp.IsEmpty();
    const bool whiteLost = gen.m_whiteDown.IsEmpty() && gen.m_whiteUp.IsEmpty();
    if (m_gameMode == HumanVsHuman) {
        if (blackLost) {
            m_view.ShowMessage("黑方已输，恭禧白方", "", MessageIcon::None);
            DecideWin(White);
            StartGame();
            return true;
        }
        if (whiteLost) {
            m_view.ShowMessage("白方已输，恭禧黑方", "", MessageIcon::None);
            DecideWin(Black);
            StartGame();
            return true;
        }
        return false;
    }
    const Side human = m_humanSide == White ? White : Black;
    const bool humanLost = human == White ? whiteLost : blackLost;
    const bool computerLost = human == White ? blackLost : whiteLost;
    if (humanLost) {
        PlayIndexedSound(SoundFail);
        m_view.ShowMessage("很可惜，你输了，可是不要灰心，失败是成功之母，下回可要加油噢！", "", MessageIcon::None);
        DecideWin(1 - human);
        StartGame();
        return true;
    }
    if (computerLost) {
        PlayIndexedSound(SoundWin);
        m_view.ShowMessage("恭禧你，再接再励吧！", "", MessageIcon::None);
        const int left = human == White ? gen.m_whiteDown.Count() + gen.m_whiteUp.Count()
                                        : gen.m_blackDown.Count() + gen.m_blackUp.Count();
        StartFireworks(left);
        DecideWin(human);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Commands

void CGameController::OnTakeBack()
{
    if (RefuseWhileThinking())
        return;
    CPosition& gen = *m_position;
    if (gen.m_stack.Count() >= 2) {
        // A lifted piece goes back first, so that the undo cannot leave the
        // lift pointing at a square that changed.
        if (m_pieceLifted) {
            m_board[m_liftedRow][m_liftedCol].cover = FaceUp;
            m_pieceLifted = false;
        }
        for (int i = 0; i < 2; ++i) {
            const StackEntry e = gen.m_stack.Pop();
            if (e.isMove == 1) {
                m_board[e.fromRow][e.fromCol] = BoardCell{e.piece, FaceUp};
                m_board[e.toRow][e.toCol] = BoardCell{e.captured, FaceUp};
                if (e.captured != 0) {
                    if (IsBlackPiece(e.piece))
                        gen.m_whiteUp.Append(e.captured);
                    else
                        gen.m_blackUp.Append(e.captured);
                }
            } else {
                BoardCell& cell = m_board[e.fromRow][e.fromCol];
                cell.cover = FaceDown;
                if (IsBlackPiece(cell.piece)) {
                    gen.m_blackDown.Append(cell.piece);
                    gen.m_blackUp.Remove(cell.piece);
                } else {
                    gen.m_whiteDown.Append(cell.piece);
                    gen.m_whiteUp.Remove(cell.piece);
                }
            }
        }
    }
    UpdateFaceDownCounts();
    UpdateFaceUpCounts();
    m_view.Repaint();
}

void CGameController::SwapSides(bool fromCommand)
{
    if (fromCommand && RefuseWhileThinking())
        return;
    // A decided game waits for its fireworks; nobody plays on it.
    if (!m_humanToMove || m_computerThinking == 1 || m_celebrating == 1)
        return;
    m_humanToMove = false;
    m_humanSide = m_humanSide == White ? Black : White;
    m_engine->SetOppSide(m_humanSide);
    if (m_gameMode == HumanVsComputer || m_gameMode == Melee) {
        m_computerThinking = 1;
        StartComputerTurn();
    }
}

void CGameController::OnSwapSides() { SwapSides(true); }

void CGameController::OnDemo()
{
    if (m_demoButtonText == "演示") {
        m_demoTick = Tick();
        m_demoButtonText = "停演";
        m_demoOn = 1;
    } else {
        m_demoButtonText = "演示";
        m_demoOn = 0;
    }
    SetText(DemoButton, m_demoButtonText);
}

void CGameController::OnTick()
{
    if (m_demoOn == 1) {
        const std::uint32_t now = Tick();
        if (static_cast<std::uint32_t>(now - m_demoTick) >= 2000) {
            m_demoTick = now;
            SwapSides(false);
        }
    }
    if (m_pieceLifted || InFlight() || m_celebrating)
        m_view.Repaint();
}

void CGameController::OnEasy()
{
    if (RefuseWhileThinking())
        return;
    m_difficulty = 0;
    m_baseDepth = 3;
}

void CGameController::OnMedium()
{
    if (RefuseWhileThinking())
        return;
    m_difficulty = 1;
    m_baseDepth = 5;
}

void CGameController::OnHard()
{
    if (RefuseWhileThinking())
        return;
    m_difficulty = 2;
    m_baseDepth = 7;
}

void CGameController::OnDebugSwitch()
{
    if (RefuseWhileThinking())
        return;
    if (m_dealOption == 1) {
        m_dealOption = 0;
        m_debugButtonText = "调试";
    } else {
        m_dealOption = 1;
        m_debugButtonText = "正式";
    }
    SetText(DebugButton, m_debugButtonText);
    StartGame();
}

void CGameController::OnSaveRecord()
{
    if (RefuseWhileThinking())
        return;
    const auto path = m_view.ChooseSaveFile();
    if (!path)
        return;
    std::string error;
    if (!WriteGameRecord(*path, m_humanSide, m_board, error))
        m_view.ShowMessage(OpenFileError, ErrorCaption, MessageIcon::Warning);
}

void CGameController::OnLoadRecord()
{
    if (RefuseWhileThinking())
        return;
    const auto path = m_view.ChooseOpenFile();
    if (!path)
        return;
    GameRecord record;
    std::string error;
    if (!ReadGameRecord(*path, record, error)) {
        m_view.ShowMessage(OpenFileError, ErrorCaption, MessageIcon::Warning);
        return;
    }
    if (!m_view.AskYesNo("是否覆盖当前棋局?", "友情提醒"))
        return;
    m_humanSide = record.HumanSide();
    for (int row = 0; row < BoardRows; ++row) {
        for (int col = 0; col < BoardCols; ++col) {
            const BoardCell& stored = record.board[row][col];
            BoardCell& cell = m_board[row][col];
            cell.piece = stored.piece;
            if (stored.cover == FaceUp || stored.cover == FaceDown)
                cell.cover = stored.cover;
            // Cover 2 keeps the square's cover; but no piece stays lifted
            // across a load, and an empty square is never face down.
            if (cell.piece != 0 && cell.cover == Lifted)
                cell.cover = FaceUp;
            if (cell.piece == 0 && cell.cover == FaceDown)
                cell.cover = FaceUp;
        }
    }
    m_dealOption = 2;
    StartGame();
}

void CGameController::OnSettings()
{
    if (RefuseWhileThinking())
        return;
    m_settings.m_searchDepth = m_baseDepth;
    m_settings.m_gameMode = m_gameMode;
    m_view.RunSettingsDialog(m_settings);
    // Engines need a root depth of 1..14 and the depth rule adds up to 4.
    m_settings.m_searchDepth = std::clamp(m_settings.m_searchDepth, 1, 10);
    m_settings.m_engineIndex = std::clamp(m_settings.m_engineIndex, 0, 5);
    m_settings.m_gameMode = std::clamp(m_settings.m_gameMode, 0, 2);
    m_baseDepth = m_settings.m_searchDepth;
    m_gameMode = m_settings.m_gameMode;
    CreateEngine();
    // A fresh engine has no depth yet; a swap before the next action would
    // otherwise search at depth 0.
    m_engine->ApplyDepthRule(m_baseDepth);
}

void CGameController::CreateEngine()
{
    JoinWorker();
    m_engine.reset();
    const int index = std::clamp(m_settings.m_engineIndex, 0, 5);
    CSearchEngine* engine = m_engineFactory ? m_engineFactory(index) : CreateEngineByIndex(index);
    if (!engine)
        engine = CreateEngineByIndex(5);
    m_engine.reset(engine);
    m_engine->SetPosition(m_position.get());
    m_engine->SetEvaluator(m_evaluator.get());
}

// ---------------------------------------------------------------------------
// Texts and sounds

void CGameController::UpdateFaceDownCounts()
{
    SetText(DownBlackControl, CountLine("黑方：", m_position->m_blackDown, 1));
    SetText(DownWhiteControl, CountLine("白方: ", m_position->m_whiteDown, 8));
}

void CGameController::UpdateFaceUpCounts()
{
    SetText(UpBlackControl, CountLine("黑方：", m_position->m_blackUp, 1));
    SetText(UpWhiteControl, CountLine("白方: ", m_position->m_whiteUp, 8));
}

std::filesystem::path CGameController::SoundPath(int index) const
{
    static const char* const pieces[7] = {
        "king.wav", "bishop.wav", "elephant.wav", "horse.wav", "car.wav", "canon.wav", "pawn.wav",
    };
    const char* name = nullptr;
    if (index >= 1 && index <= 14)
        name = pieces[PieceKind(index) - 1];
    else if (index == SoundMove)
        name = "move.wav";
    else if (index == SoundWin)
        name = "win.wav";
    else if (index == SoundFail)
        name = "fail.wav";
    else if (index == SoundClick)
        name = "click.wav";
    else if (index == SoundFire)
        name = "fire.wav";
    if (!name)
        return {};
    return m_startDir / "sound" / name;
}

void CGameController::PlayIndexedSound(int index)
{
    const std::filesystem::path path = SoundPath(index);
    if (!path.empty())
        m_view.PlaySoundFile(path);
}

// ---------------------------------------------------------------------------
// Painting support

bool CGameController::AdvanceFlight()
{
    if (!InFlight())
        return true;
    const int dx = m_flightToX - m_flightX;
    const int dy = m_flightToY - m_flightY;
    // The rounded constants and the integer quotient are part of the look of
    // the flight (a piece going up drifts one pixel left).
    double heading = dx == 0 ? 1.570795 : std::atan(static_cast<double>(dy / dx));
    if ((dx <= 0 && dy <= 0) || (dx < 0 && dy > 0))
        heading += 3.14159;
    m_flightAngle = heading;
    const float fdy = static_cast<float>(dy) * static_cast<float>(dy);
    const float fdx = static_cast<float>(dx) * static_cast<float>(dx);
    const float distance = std::sqrt(fdy + fdx);
    if (distance <= 40.0f) {
        const int decided = m_gamesDecided;
        LandFlyingPiece();
        if (m_gamesDecided != decided)
            return false;
    }
    if (InFlight()) {
        m_flightX = static_cast<int>(m_flightX + std::cos(heading) * 10.0);
        m_flightY = static_cast<int>(m_flightY + std::sin(heading) * 10.0);
    }
    return true;
}

bool CGameController::AdvanceFireworks(FireworksFrame& frame)
{
    frame.count = 0;
    if (m_burstsLeft <= 0 && m_sparksAlive == 0) {
        m_celebrating = 0;
        StartGame();
        return false;
    }
    if (m_sparksAlive == 0) {
        PlayIndexedSound(SoundFire);
        --m_burstsLeft;
        const int cx = Draw() % 660;
        const int cy = Draw() % 330;
        for (int i = 0; i < 50; ++i) {
            Spark& s = m_sparks[i];
            s.colour = Draw() % 4;
            s.x = cx;
            s.y = cy;
            s.age = 0;
            if (i % 2 == 0) {
                s.dx = -(Draw() % 30);
                s.dy = -(Draw() % 30);
            } else {
                s.dx = Draw() % 30;
                s.dy = Draw() % 30;
            }
            if (i % 4 == 2) {
                s.dx = -(Draw() % 30);
                s.dy = Draw() % 30;
            } else if (i % 4 == 3) {
                s.dx = Draw() % 30;
                s.dy = -(Draw() % 30);
            }
            s.alive = 1;
        }
        m_sparksAlive = 50;
    }
    for (Spark& s : m_sparks) {
        if (!s.alive)
            continue;
        frame.sparks[static_cast<std::size_t>(frame.count++)] = SparkDraw{s.x, s.y, s.colour};
        s.x += s.dx;
        s.y += s.dy;
        s.age += 1;
        if (s.x <= -20 || s.x > 660 || s.y <= -20 || s.y > 330 || s.age > 10) {
            s.alive = 0;
            --m_sparksAlive;
        }
    }
    return true;
}
