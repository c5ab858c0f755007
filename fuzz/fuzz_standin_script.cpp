// The stand-in back end's script reader on any script file. A script is
// either refused, naming one of its own lines, or read into rules: every
// reply line keeps its bytes and its line end, every number is within its
// range, and a rule claims only a command that it was written for. Reply
// texts then name ids: with none made, a text either names none and goes
// out unchanged, or is refused with a reason.
//
// The input is the script file; it is split at "\n" only, as the stand-in
// reads it.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "oracle.h"
#include "protocol.h"
#include "script.h"
#include "standin_session.h"
#include "support/text_lines.h"

namespace {

void checkRule(const Rule& rule, const std::string& input) {
    require(rule.trigger != Rule::COMMAND || rule.commandNumber >= 1, "a command number counts from 1",
            input);
    require(!rule.exits || (rule.exitStatus >= 0 && rule.exitStatus <= 255), "an exit status fits in a byte",
            input);
    for (const Reply& reply : rule.replies) {
        require(reply.kind != Reply::TYPE || reply.field >= 1, "a text field counts from 1", input);
        if (reply.kind != Reply::BYTES) continue;
        std::string expanded;
        std::string problem;
        if (expandIds(reply.text, expanded, problem)) {
            require(expanded == reply.text, "a reply that names no id goes out unchanged", reply.text);
        } else {
            require(!problem.empty(), "a reply naming an id not made is refused with a reason", reply.text);
        }
    }
}

Rule* scanForRule(std::vector<Rule>& rules, long number, const std::string& command) {
    for (Rule& rule : rules) {
        if (rule.trigger == Rule::COMMAND && rule.commandNumber == number && !rule.used) return &rule;
    }
    for (Rule& rule : rules) {
        if (rule.trigger == Rule::PREFIX && !rule.used &&
            command.compare(0, rule.prefix.size(), rule.prefix) == 0)
            return &rule;
    }
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    startStandInSession();
    std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines = linesOf(input);
    std::vector<Rule> rules;
    try {
        rules = parseScript(lines);
    } catch (const ScriptError& fault) {
        require(fault.line() >= 1 && fault.line() <= static_cast<int>(lines.size()),
                "a refused script names one of its lines", input);
        require(std::string(fault.what()).size() > 0, "a refused script says why", input);
        return 0;
    }
    for (const Rule& rule : rules) checkRule(rule, input);

    // Each command is claimed by at most one unused rule, which fits it: the
    // one a look at every rule in order finds.
    RuleIndex index(rules);
    long number = 0;
    for (const std::string& command : lines) {
        number++;
        Rule* rule = index.ruleFor(number, command);
        require(rule == scanForRule(rules, number, command), "the index claims the rule a scan finds",
                command);
        if (rule == nullptr) continue;
        require(!rule->used, "a rule claims a command only once", command);
        require(
            rule->trigger == Rule::COMMAND
                ? rule->commandNumber == number
                : rule->trigger == Rule::PREFIX && command.compare(0, rule->prefix.size(), rule->prefix) == 0,
            "a rule claims a command that it was written for", command);
        rule->used = true;
    }
    return 0;
}
