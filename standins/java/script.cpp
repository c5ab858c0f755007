#include "script.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A number from low to high; any other text would make a rule that never
// plays, or an exit status that the system cuts to eight bits.
long parseNumber(const std::string& text, int lineNumber, long low, long high) {
    char* end = nullptr;
    errno = 0;
    long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || number < low || number > high) {
        throw ScriptError(lineNumber, "not a number from " + std::to_string(low) + " to " +
                                          std::to_string(high) + ": " + text);
    }
    return number;
}

// A directive that takes the rest of its line, given without it.
bool isBareDirective(const std::string& line) {
    for (const char* name : {"@command", "@prefix", "@exit", "@unended", "@click", "@type"}) {
        if (line == name) return true;
    }
    return false;
}

// The rule that a reply or an action of this line belongs to.
Rule& currentRule(std::vector<Rule>& rules, int lineNumber, const std::string& what) {
    if (rules.empty()) throw ScriptError(lineNumber, what + " before the first rule");
    return rules.back();
}

}  // namespace

ScriptError::ScriptError(int line, const std::string& why) : std::runtime_error(why), lineNumber(line) {}

std::vector<Rule> parseScript(const std::vector<std::string>& lines) {
    std::vector<Rule> rules;
    int lineNumber = 0;
    for (const std::string& line : lines) {
        lineNumber++;
        if (startsWith(line, "@#")) continue;
        if (startsWith(line, "@@") || !startsWith(line, "@")) {
            currentRule(rules, lineNumber, "a reply line")
                .replies.push_back(
                    {Reply::BYTES, (startsWith(line, "@@") ? line.substr(1) : line) + '\n', 0});
        } else if (startsWith(line, "@unended ")) {
            currentRule(rules, lineNumber, "@unended").replies.push_back({Reply::BYTES, line.substr(9), 0});
        } else if (startsWith(line, "@click ")) {
            currentRule(rules, lineNumber, "@click").replies.push_back({Reply::CLICK, line.substr(7), 0});
        } else if (startsWith(line, "@type ")) {
            Rule& rule = currentRule(rules, lineNumber, "@type");
            std::string::size_type blank = line.find(' ', 6);
            if (blank == std::string::npos)
                throw ScriptError(lineNumber, "@type needs a field number and a text");
            int field = static_cast<int>(parseNumber(line.substr(6, blank - 6), lineNumber, 1, INT_MAX));
            rule.replies.push_back({Reply::TYPE, line.substr(blank + 1), field});
        } else if (line == "@start") {
            rules.push_back(Rule{Rule::START, 0, "", {}});
        } else if (startsWith(line, "@command ")) {
            rules.push_back(
                Rule{Rule::COMMAND, parseNumber(line.substr(9), lineNumber, 1, LONG_MAX), "", {}});
        } else if (startsWith(line, "@prefix ")) {
            rules.push_back(Rule{Rule::PREFIX, 0, line.substr(8), {}});
        } else if (startsWith(line, "@exit ")) {
            Rule& rule = currentRule(rules, lineNumber, "@exit");
            rule.exitStatus = static_cast<int>(parseNumber(line.substr(6), lineNumber, 0, 255));
            rule.exits = true;
        } else if (isBareDirective(line)) {
            throw ScriptError(lineNumber, line + " without the rest of its line");
        } else {
            throw ScriptError(lineNumber, "unknown directive: " + line);
        }
    }
    return rules;
}

Rule* ruleFor(std::vector<Rule>& rules, long commandNumber, const std::string& command) {
    for (Rule& rule : rules) {
        if (rule.trigger == Rule::COMMAND && rule.commandNumber == commandNumber && !rule.used) {
            return &rule;
        }
    }
    for (Rule& rule : rules) {
        if (rule.trigger == Rule::PREFIX && !rule.used && startsWith(command, rule.prefix)) {
            return &rule;
        }
    }
    return nullptr;
}
