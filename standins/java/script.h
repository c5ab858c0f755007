// The stand-in's reply scripts (README.md: "Script format"): rules that
// send given lines at the start, after a numbered command or after a
// command that begins with a prefix, with the clicks and typing of a user
// among them. Read once, before the first command.
#ifndef CORVANTH_STANDIN_SCRIPT_H
#define CORVANTH_STANDIN_SCRIPT_H

#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

// One reply of a rule: bytes to send, or what a user does in a window.
struct Reply {
    enum Kind { BYTES, CLICK, TYPE } kind;
    std::string text;  // the bytes, the caption clicked or the text typed
    int field;         // for TYPE: 1 for the first text field
};

// One block of the script: when it fires, the lines it sends and whether
// the stand-in then ends.
struct Rule {
    enum Trigger { START, COMMAND, PREFIX } trigger;
    long commandNumber;          // for COMMAND: 1 for the first command line
    std::string prefix;          // for PREFIX
    std::vector<Reply> replies;  // bytes with their line end, unless @unended
    bool exits = false;
    int exitStatus = 0;
    bool used = false;
};

// A script that can't play as written, with the number of the line at
// fault (1 for the first) and the reason.
class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& why);
    int line() const { return lineNumber; }

private:
    int lineNumber;
};

// The rules of a script given as its lines (split at "\n" only, so that a
// carriage return stays in a reply). Raises ScriptError for an unknown
// directive, one without the rest of its line, a reply or action before the
// first rule, or a number out of its range.
std::vector<Rule> parseScript(const std::vector<std::string>& lines);

// The rules of a script, indexed so that finding the one that claims a
// command costs the same however many rules there are: a long script of
// replies plays as fast as a short one.
class RuleIndex {
public:
    // Indexes rules, which must outlive the index and keep their order; a
    // rule marked used later is passed over from then on.
    explicit RuleIndex(std::vector<Rule>& rules);

    // The unused rule that claims the command: one for its number first,
    // else the first one whose prefix the command begins with; null when
    // none does.
    Rule* ruleFor(long commandNumber, const std::string& command);

private:
    // The rules of one number or one prefix, in script order; those at the
    // front that have been used are dropped when next looked at.
    using Queue = std::deque<std::size_t>;

    // A prefix tree: node 0 stands for the empty prefix, each child for one
    // more character.
    struct Node {
        std::map<char, std::size_t> next;
        Queue rules;
    };

    std::vector<Rule>& rules;
    std::unordered_map<long, Queue> byNumber;
    std::vector<Node> prefixes;

    Rule* firstUnused(Queue& queue);
};

#endif
