// The recording view for tests and the command line.
#include "game/headlessview.h"

// Stands in for a window by writing down what the game asks of it and answering from scripts. View
// calls add a line to m_calls, and many also keep their arguments in a container of their own, so
// a test can check the order as well as the details. Posted tasks wait in m_pending, which
// m_queueMutex guards, until RunPending runs them on the calling thread.
const char* CHeadlessView::NameOf(ViewText where)
{
    switch (where) {
    case ViewText::Status: return "status";
    case ViewText::Stats: return "stats";
    case ViewText::Analysis: return "analysis";
    case ViewText::DownBlack: return "down-black";
    case ViewText::DownWhite: return "down-white";
    case ViewText::UpBlack: return "up-black";
    case ViewText::UpWhite: return "up-white";
    case ViewText::DebugButton: return "debug-button";
    case ViewText::DemoButton: return "demo-button";
    }
    return "?";
}

void CHeadlessView::ShowText(ViewText where, const std::string& text)
{
    m_calls.push_back(std::string(NameOf(where)) + " " + text);
    m_texts[where] = text;
    m_textLog.emplace_back(where, text);
}

void CHeadlessView::SetTitle(const std::string& text)
{
    m_calls.push_back("title " + text);
    m_title = text;
}

void CHeadlessView::PlaySoundFile(const std::filesystem::path& file)
{
    // generic_string writes forward slashes, so the recorded line does not depend on the
    // platform's separator.
    m_calls.push_back("sound " + file.generic_string());
    m_sounds.push_back(file);
}

void CHeadlessView::Repaint()
{
    m_calls.push_back("repaint");
    ++m_repaints;
}

void CHeadlessView::ShowMove(const ShownMove& move)
{
    // Column comes before row: piece 5 going from row 1, column 3 to row 1, column 4 is recorded
    // as "flight 5 3,1 4,1".
    auto square = [](SquarePos s) { return std::to_string(s.col) + "," + std::to_string(s.row); };
    m_calls.push_back("flight " + std::to_string(move.piece) + " " + square(move.from) + " " + square(move.to));
    m_shownMoves.push_back(move);
    // Called after the recording, because the hook may call back into the game, and the calls that
    // follow from it belong after this line.
    if (m_onShowMove)
        m_onShowMove(move);
}

void CHeadlessView::ShowFireworks()
{
    m_calls.push_back("fireworks");
    ++m_fireworksShown;
    if (m_onShowFireworks)
        m_onShowFireworks();
}

void CHeadlessView::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon)
{
    m_calls.push_back("message " + text + " | " + caption + " | " + std::to_string(static_cast<int>(icon)));
    m_messages.push_back(Message{text, caption, icon});
}

bool CHeadlessView::AskYesNo(const std::string& text, const std::string& caption)
{
    m_calls.push_back("ask " + text + " | " + caption);
    m_questions.push_back(Question{text, caption});
    if (m_answers.empty())
        return m_defaultAnswer;
    // Each scripted answer serves one question, in the order queued.
    const bool answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::optional<std::filesystem::path> CHeadlessView::ChooseOpenFile()
{
    m_calls.push_back("choose open");
    if (m_openChoices.empty())
        return std::nullopt;
    std::filesystem::path path = m_openChoices.front();
    m_openChoices.pop_front();
    return path;
}

std::optional<std::filesystem::path> CHeadlessView::ChooseSaveFile()
{
    m_calls.push_back("choose save");
    if (m_saveChoices.empty())
        return std::nullopt;
    std::filesystem::path path = m_saveChoices.front();
    m_saveChoices.pop_front();
    return path;
}

void CHeadlessView::RunSettingsDialog(GameSettingsValues& settings)
{
    m_calls.push_back("settings");
    ++m_settingsRuns;
    if (m_settingsScript)
        m_settingsScript(settings);
}

void CHeadlessView::PostToWindowThread(std::function<void()> task)
{
    // Nothing is added to m_calls here: this may run on another thread, and m_calls has no lock.
    std::lock_guard lock(m_queueMutex);
    m_pending.push_back(std::move(task));
}

// A task that posts a new one each time it runs keeps this loop from ending.
int CHeadlessView::RunPending()
{
    int ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            // The lock is released before the task runs; otherwise a task that posts another would
            // wait for a mutex its own thread holds.
            std::lock_guard lock(m_queueMutex);
            if (m_pending.empty())
                return ran;
            task = std::move(m_pending.front());
            m_pending.pop_front();
        }
        task();
        ++ran;
    }
}

int CHeadlessView::PendingCount() const
{
    std::lock_guard lock(m_queueMutex);
    return static_cast<int>(m_pending.size());
}

std::string CHeadlessView::Text(ViewText where) const
{
    // find, unlike operator[], adds no entry for a place never set.
    const auto it = m_texts.find(where);
    return it == m_texts.end() ? std::string() : it->second;
}
