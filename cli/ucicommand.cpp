// uci: our engines behind the engine protocol on standard input and output.
#include "analysiscommands.h"
#include "commands.h"

#include "protocol/uciserver.h"

#include <iostream>
#include <string>

int RunUci(const std::string& rules)
{
    const std::optional<RuleSet> ruleSet = ParseRuleSet(rules);
    if (!ruleSet)
        throw CCliError("--rules must be duvora or tcga, got '" + rules + "'");
    std::ios::sync_with_stdio(false);
    // The search thread writes its answers; reading must not flush the same
    // stream from this thread (a tied cin does), or a line comes out twice.
    std::cin.tie(nullptr);
    CUciServer server([](const std::string& line) { std::cout << line << '\n' << std::flush; });
    if (*ruleSet != RuleSet::Duvora)
        server.Handle("setoption name Rules value " + rules);
    std::string line;
    while (std::getline(std::cin, line))
        if (!server.Handle(line))
            return 0;
    // The end of the input ends a running search as quit does.
    server.Finish();
    return 0;
}
