// Our engines by name, as players of the public position.
#include "play/thinker.h"

#include "play/chancethinker.h"
#include "play/searchthinker.h"

#include "search/enginefactory.h"

// Turns an engine name into a player: "chance" goes to its own thinker, and a name
// CreateEngineByName knows is wrapped in a CSearchThinker. IsThinkerName checks the name alone, so
// MakeThinker may still refuse a known one over its settings.
bool IsThinkerName(std::string_view engine)
{
    if (engine == "chance")
        return true;
    for (const std::string_view name : EngineNames())
        if (name == engine)
            return true;
    return false;
}

std::unique_ptr<CThinker> MakeThinker(std::string_view engine, const ThinkerSetup& setup, std::string& error)
{
    if (engine == "chance")
        return CChanceThinker::Make(setup, error);
    std::unique_ptr<CSearchEngine> search = CreateEngineByName(engine);
    if (!search) {
        error = "unknown engine '" + std::string(engine) + "'";
        return nullptr;
    }
    // Checked after the name, so an unknown engine is reported first; only the first setting is
    // named in the error.
    if (!setup.settings.empty()) {
        error = "engine '" + std::string(engine) + "' takes no settings, got '" + setup.settings.front().first + "'";
        return nullptr;
    }
    return MakeSeedThinker(std::move(search), setup);
}

std::unique_ptr<CThinker> MakeSeedThinker(std::unique_ptr<CSearchEngine> engine, const ThinkerSetup& setup)
{
    return std::make_unique<CSearchThinker>(std::move(engine), setup);
}

std::unique_ptr<CThinker> MakeChanceGameThinker(const ThinkerSetup& setup)
{
    return CChanceThinker::ForGame(setup);
}
