/*
 * Turns a script's lines into rules and indexes them for quick lookup. parseScript reads the lines
 * once. Each @start, @command or @prefix line opens a rule, and each reply line, @unended, @click,
 * @type or @exit line adds to the latest one. RuleIndex files each rule's position under its
 * command number, or along a tree of prefix characters. ruleFor then checks the number's queue
 * first and, failing that, every tree node on the command's path, skipping rules marked used.
 */
#include "script.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "text.h"

namespace {

// A number from low to high; any other text would make a rule that never
// plays, or an exit status that the system cuts to eight bits.
long parseNumber(const std::string& text, int lineNumber, long low, long high) {
    char* end = nullptr;
    // Cleared first, so that an error left by an earlier call is not read as this one's overflow.
    errno = 0;
    long number = std::strtol(text.c_str(), &end, 10);
    // The empty check is needed because strtol leaves end at the text's terminator for "", which
    // would otherwise pass as 0; a trailing character, as in "12x", fails through *end.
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
        // Checked before any other case, so these lines may come before the first rule.
        if (startsWith(line, "@#")) continue;
        // One "@" of "@@" is dropped, so "@@x" sends "@x" and a line end.
        if (startsWith(line, "@@") || !startsWith(line, "@")) {
            currentRule(rules, lineNumber, "a reply line")
                .replies.push_back(
                    {Reply::BYTES, (startsWith(line, "@@") ? line.substr(1) : line) + '\n', 0});
        } else if (startsWith(line, "@unended ")) {
            // substr(9) skips "@unended "; the rest is sent with no line end added.
            currentRule(rules, lineNumber, "@unended").replies.push_back({Reply::BYTES, line.substr(9), 0});
        } else if (startsWith(line, "@click ")) {
            currentRule(rules, lineNumber, "@click").replies.push_back({Reply::CLICK, line.substr(7), 0});
        } else if (startsWith(line, "@type ")) {
            Rule& rule = currentRule(rules, lineNumber, "@type");
            // Searched from the field number's first character, so "@type 2 hello" gives field "2"
            // and text "hello".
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

// prefixes starts with the root node, so node 0 exists even when no rule has a prefix.
RuleIndex::RuleIndex(std::vector<Rule>& all) : rules(all), prefixes(1) {
    for (std::size_t at = 0; at < rules.size(); at++) {
        const Rule& rule = rules[at];
        if (rule.trigger == Rule::COMMAND) byNumber[rule.commandNumber].push_back(at);
        if (rule.trigger != Rule::PREFIX) continue;
        std::size_t node = 0;
        for (char ch : rule.prefix) {
            auto found = prefixes[node].next.find(ch);
            if (found != prefixes[node].next.end()) {
                node = found->second;
                continue;
            }
            // A new node may move the others, and their maps with them.
            std::size_t child = prefixes.size();
            // The map entry is written while prefixes[node] is still valid, before emplace_back
            // may reallocate the vector.
            prefixes[node].next.emplace(ch, child);
            prefixes.emplace_back();
            node = child;
        }
        // An empty prefix queues its rule at the root, which every command matches.
        prefixes[node].rules.push_back(at);
    }
}

Rule* RuleIndex::firstUnused(Queue& queue) {
    while (!queue.empty() && rules[queue.front()].used) queue.pop_front();
    return queue.empty() ? nullptr : &rules[queue.front()];
}

Rule* RuleIndex::ruleFor(long commandNumber, const std::string& command) {
    auto numbered = byNumber.find(commandNumber);
    if (numbered != byNumber.end()) {
        // A number whose rules are all used falls through to the prefixes.
        if (Rule* rule = firstUnused(numbered->second)) return rule;
    }
    // Every prefix of the command that some rule names lies on one path
    // from the root; the earliest unused rule along it wins.
    Rule* first = firstUnused(prefixes[0].rules);
    std::size_t node = 0;
    for (char ch : command) {
        auto found = prefixes[node].next.find(ch);
        if (found == prefixes[node].next.end()) break;
        node = found->second;
        Rule* rule = firstUnused(prefixes[node].rules);
        // Pointers into one vector compare in script order. For example, with "a" at rule 5 and
        // "ab" at rule 3, the command "abc" first takes rule 5 at node "a", then rule 3 at node
        // "ab".
        if (rule != nullptr && (first == nullptr || rule < first)) first = rule;
    }
    return first;
}
