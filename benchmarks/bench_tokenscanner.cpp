// TokenScanner throughput on 1 MB of mixed text (words, numbers, quoted
// strings, operators, whitespace). The reference splits the same text into
// the same tokens with std::istringstream: ">>" for every token, and
// std::quoted for the quoted strings, which hold blanks. A second line
// compares with plain ">>", which splits at whitespace only and so splits
// the quoted strings apart. All report tokens per second; the ratio compares
// their times for one pass over the text.
//
// File10MB: the scanner reading a 10 MB file of the same text through an
// std::ifstream, against a hand-written loop that reads the same file
// through the stream's buffer and hands out the same tokens, each as a
// string of its own. File10MBHasMoreTokens: the same, with the scanner in
// a program's usual loop, which asks hasMoreTokens before each nextToken.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>

#include "tokenscanner.h"

namespace {

const std::string& mixedText() {
    static const std::string text = [] {
        const char* const pieces[] = {
            "alpha",
            "x_1",
            "event",
            "GWindow",
            "mouseClicked",
            "42",
            "3.14159",
            "6.02e+23",
            "1e-9",
            "\"hello world\"",
            "'it\\'s'",
            "\"tab\\there\"",
            "<=",
            "<<",
            "==",
            "+",
            "(",
            ")",
            ",",
            ";",
            "-",
            "*",
        };
        const char* const spaces[] = {" ", " ", " ", "  ", "\n", "\t"};
        std::string out;
        out.reserve((1 << 20) + 64);
        std::uint32_t seed = 12345;
        while (out.size() < (1u << 20)) {
            seed = seed * 1664525u + 1013904223u;
            out += pieces[(seed >> 8) % (sizeof pieces / sizeof pieces[0])];
            out += spaces[(seed >> 20) % (sizeof spaces / sizeof spaces[0])];
        }
        return out;
    }();
    return text;
}

// Whitespace skipped, numbers, strings, "_" in words, three operators.
void configure(TokenScanner& scanner) {
    scanner.ignoreWhitespace();
    scanner.scanNumbers();
    scanner.scanStrings();
    scanner.addWordCharacters("_");
    scanner.addOperator("<=");
    scanner.addOperator("<<");
    scanner.addOperator("==");
}

void BM_TokenScanner(benchmark::State& state) {
    const std::string& text = mixedText();
    std::int64_t tokens = 0;
    for (auto _ : state) {
        TokenScanner scanner(text);
        configure(scanner);
        for (std::string token = scanner.nextToken(); !token.empty(); token = scanner.nextToken()) {
            tokens++;
        }
    }
    state.SetItemsProcessed(tokens);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TokenScanner)->Name("Scan1MB/corvanth")->Unit(benchmark::kMillisecond);

// The reference's count of tokens in text.
std::int64_t splitWithStreams(const std::string& text) {
    std::int64_t tokens = 0;
    std::istringstream in(text);
    std::string token;
    while (in >> std::ws) {
        int first = in.peek();
        if (first == '"' || first == '\'') {
            in >> std::quoted(token, static_cast<char>(first));
        } else {
            in >> token;
        }
        if (!in) break;
        tokens++;
    }
    return tokens;
}

std::int64_t scannerTokenCount(const std::string& text) {
    TokenScanner scanner(text);
    configure(scanner);
    std::int64_t tokens = 0;
    for (std::string token = scanner.nextToken(); !token.empty(); token = scanner.nextToken()) tokens++;
    return tokens;
}

void BM_IstringstreamSplit(benchmark::State& state) {
    const std::string& text = mixedText();
    if (splitWithStreams(text) != scannerTokenCount(text)) {
        state.SkipWithError("the reference splits the text into other tokens");
        return;
    }
    std::int64_t tokens = 0;
    for (auto _ : state) tokens += splitWithStreams(text);
    state.SetItemsProcessed(tokens);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_IstringstreamSplit)->Name("Scan1MB/reference")->Unit(benchmark::kMillisecond);

void BM_WhitespaceSplit(benchmark::State& state) {
    const std::string& text = mixedText();
    std::int64_t words = 0;
    for (auto _ : state) {
        std::istringstream in(text);
        std::string word;
        while (in >> word) words++;
    }
    state.SetItemsProcessed(words);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WhitespaceSplit)->Name("Scan1MB/reference_whitespace_split")->Unit(benchmark::kMillisecond);

// The mixed text repeated to 10 MB, in a file that is removed at exit.
class TextFile {
public:
    TextFile() {
        char pattern[] = "/tmp/bench-tokenscanner-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd < 0) std::abort();
        close(fd);
        path = pattern;
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 10; i++) out << mixedText();
    }
    ~TextFile() { unlink(path.c_str()); }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    std::string path;
};

const std::string& textFilePath() {
    static TextFile file;
    return file.path;
}

bool isWordByte(int ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
}

bool isDigitByte(int ch) {
    return ch >= '0' && ch <= '9';
}

// The next of the tokens that configure() asks for, split by hand from a
// stream buffer, and handed out as a string of its own, as nextToken hands
// out each token: blanks skipped, strings to the matching unescaped quote,
// numbers with an optional fraction and exponent, words, the three
// two-character operators, and single characters; "" at the end.
std::string nextTokenByHand(std::streambuf& in) {
    int ch = in.sbumpc();
    while (ch == ' ' || (ch >= '\t' && ch <= '\r')) ch = in.sbumpc();
    if (ch == EOF) return "";
    std::string token(1, static_cast<char>(ch));
    if (ch == '"' || ch == '\'') {
        bool escaped = false;
        int next;
        while ((next = in.sbumpc()) != EOF) {
            token += static_cast<char>(next);
            if (next == ch && !escaped) break;
            escaped = next == '\\' && !escaped;
        }
    } else if (isDigitByte(ch)) {
        int next;
        while (isDigitByte(next = in.sgetc())) token += static_cast<char>(in.sbumpc());
        if (next == '.') {
            token += static_cast<char>(in.sbumpc());
            while (isDigitByte(next = in.sgetc())) token += static_cast<char>(in.sbumpc());
        }
        if (next == 'e' || next == 'E') {
            in.sbumpc();
            int sign = in.sgetc();
            if (isDigitByte(sign) || sign == '+' || sign == '-') {
                token += static_cast<char>(next);
                token += static_cast<char>(in.sbumpc());
                while (isDigitByte(in.sgetc())) token += static_cast<char>(in.sbumpc());
            } else {
                in.sungetc();
            }
        }
    } else if (isWordByte(ch)) {
        while (isWordByte(in.sgetc())) token += static_cast<char>(in.sbumpc());
    } else if (ch == '<' || ch == '=') {
        int next = in.sgetc();
        if (next == '=' || (ch == '<' && next == '<')) token += static_cast<char>(in.sbumpc());
    }
    return token;
}

// Counts the tokens, and adds their lengths to bytes, so that the work
// cannot be left out.
std::int64_t splitByHand(std::streambuf& in, std::int64_t& bytes) {
    std::int64_t tokens = 0;
    for (std::string token = nextTokenByHand(in); !token.empty(); token = nextTokenByHand(in)) {
        bytes += static_cast<std::int64_t>(token.size());
        tokens++;
    }
    return tokens;
}

std::int64_t scanFile(std::int64_t& bytes) {
    std::ifstream in(textFilePath(), std::ios::binary);
    TokenScanner scanner(in);
    configure(scanner);
    std::int64_t tokens = 0;
    for (std::string token = scanner.nextToken(); !token.empty(); token = scanner.nextToken()) {
        bytes += static_cast<std::int64_t>(token.size());
        tokens++;
    }
    return tokens;
}

// Each token is read, saved and read again from the saved tokens.
std::int64_t scanFileAskingFirst(std::int64_t& bytes) {
    std::ifstream in(textFilePath(), std::ios::binary);
    TokenScanner scanner(in);
    configure(scanner);
    std::int64_t tokens = 0;
    while (scanner.hasMoreTokens()) {
        std::string token = scanner.nextToken();
        bytes += static_cast<std::int64_t>(token.size());
        tokens++;
    }
    return tokens;
}

std::int64_t splitFileByHand(std::int64_t& bytes) {
    std::ifstream in(textFilePath(), std::ios::binary);
    return splitByHand(*in.rdbuf(), bytes);
}

// Times split on the whole file, counting the tokens it finds.
void timeFileSplits(benchmark::State& state, std::int64_t (*split)(std::int64_t& bytes)) {
    std::int64_t tokens = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) tokens += split(bytes);
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(tokens);
}

void BM_File_corvanth(benchmark::State& state) {
    timeFileSplits(state, scanFile);
}
BENCHMARK(BM_File_corvanth)->Name("File10MB/corvanth")->Unit(benchmark::kMillisecond);

// The hand-written loop, once it is found to split the file as the
// scanner does.
void timeFileSplitsByHand(benchmark::State& state) {
    std::int64_t scannerBytes = 0;
    std::int64_t handBytes = 0;
    if (scanFile(scannerBytes) != splitFileByHand(handBytes) || scannerBytes != handBytes) {
        state.SkipWithError("the hand-written loop splits the text into other tokens");
        return;
    }
    timeFileSplits(state, splitFileByHand);
}

void BM_File_reference(benchmark::State& state) {
    timeFileSplitsByHand(state);
}
BENCHMARK(BM_File_reference)->Name("File10MB/reference")->Unit(benchmark::kMillisecond);

void BM_FileAskingFirst_corvanth(benchmark::State& state) {
    std::int64_t bytes = 0;
    std::int64_t askingBytes = 0;
    if (scanFile(bytes) != scanFileAskingFirst(askingBytes) || bytes != askingBytes) {
        state.SkipWithError("asking hasMoreTokens first changes the tokens");
        return;
    }
    timeFileSplits(state, scanFileAskingFirst);
}
BENCHMARK(BM_FileAskingFirst_corvanth)->Name("File10MBHasMoreTokens/corvanth")->Unit(benchmark::kMillisecond);

void BM_FileAskingFirst_reference(benchmark::State& state) {
    timeFileSplitsByHand(state);
}
BENCHMARK(BM_FileAskingFirst_reference)
    ->Name("File10MBHasMoreTokens/reference")
    ->Unit(benchmark::kMillisecond);

}  // namespace
