// TokenScanner splits text, read from a string or an input stream, into
// tokens: words, numbers, quoted strings, registered operators, and single
// characters of whitespace or punctuation. It reads one character at a time
// and returns one token per call, so a parser can check a line as it goes
// (verifyToken) and push tokens back (saveToken). Every kind of scanning
// beyond words and single characters is an option that starts off and can
// only be turned on. Character classes are those of the "C" locale, byte by
// byte: a byte with the high bit set is in no class.
#ifndef CORVANTH_TOKENSCANNER_H
#define CORVANTH_TOKENSCANNER_H

#include <istream>
#include <string>

// The library's reader of a stream's characters, which the scanner reads
// through.
namespace corvanth_detail {
class CharReader;
}

// The kind of a token, as getTokenType reports it.
enum TokenType {
    END_TOKEN = -1,     // the empty token, returned at the end of the input
    SPACE_TOKEN = 0,    // starts with whitespace
    WORD_TOKEN = 1,     // starts with a word character other than a digit
    NUMBER_TOKEN = 2,   // starts with a digit
    STRING_TOKEN = 3,   // starts with '"', or with '\'' and is longer than one character
    OPERATOR_TOKEN = 4  // anything else
};

class TokenScanner {
public:
    // A scanner over the empty text.
    TokenScanner();

    // A scanner over a private copy of str.
    explicit TokenScanner(std::string str);

    // A scanner over infile, which stays the caller's and must outlive the
    // scanner's reading. The stream must allow stepping back by a few
    // characters (up to three, or the length of the longest operator).
    explicit TokenScanner(std::istream& infile);

    TokenScanner(const TokenScanner&) = delete;
    TokenScanner& operator=(const TokenScanner&) = delete;

    // Releases the stream the scanner created and its token and operator lists.
    virtual ~TokenScanner();

    // Reads from a private copy of str from now on. Saved tokens are dropped;
    // options, word characters and operators stay.
    void setInput(std::string str);

    // Reads from infile from now on; the stream stays the caller's. Saved
    // tokens are dropped; options, word characters and operators stay.
    void setInput(std::istream& infile);

    // Turns on skipping of whitespace before each token.
    void ignoreWhitespace();

    // Turns on skipping of comments ("//" to the end of the line and
    // "/* ... */") before each token.
    void ignoreComments();

    // Turns on number tokens: a digit starts digits, an optional fraction and
    // an optional exponent. A number never carries a sign.
    void scanNumbers();

    // Turns on string tokens: a double or single quote starts a token that
    // runs to the matching unescaped quote, both quotes and escapes kept.
    void scanStrings();

    // Makes every character of str a word character as well as letters and digits.
    void addWordCharacters(std::string str);

    // Registers op; the scanner then returns the longest registered operator
    // the input starts with as one token.
    void addOperator(std::string op);

    // The next token, or "" at the end of the input. Raises an error when
    // the input ends inside a string token.
    std::string nextToken();

    // True when another token follows; the token is read and saved, so the
    // next nextToken returns it.
    bool hasMoreTokens();

    // Pushes token back; the next nextToken returns it without reading.
    void saveToken(std::string token);

    // Reads the next token and raises an error when it is not exactly expected.
    // The token is consumed either way.
    void verifyToken(std::string expected);

    // The read position in the input, counted back over the most recently
    // saved token; -1 once the input stream has hit its end.
    int getPosition() const;

    // The next character straight from the input (saved tokens are not
    // looked at), or -1 at the end of the input.
    int getChar();

    // Steps the input back over the character most recently read, also after
    // the end of the input was reached. A -1 that getChar answered at the end
    // steps nothing back, so ungetChar(getChar()) always restores the input;
    // a char that holds the byte 0xFF, which is -1 too, steps back over it.
    void ungetChar(int ch);

    // The kind of token, judged by its first character; reads no input.
    TokenType getTokenType(std::string token) const;

    // True when ch is an ASCII letter or digit or was added by addWordCharacters.
    bool isWordCharacter(char ch) const;

    // The value of a string token: the enclosing quotes removed and the
    // backslash escapes decoded. A backslash with nothing after it stands
    // for itself.
    std::string getStringValue(std::string token) const;

    // One cell of the saved-token stack and of the operator list.
    struct StringCell {
        std::string str;
        StringCell* link;
    };

private:
    void initScanner();
    void releaseInput();
    void readToken(std::string& token);
    StringCell* newCell();
    std::string takeSavedToken();
    // The scanning steps read input through the reader that readToken
    // makes for each token (private/charreader.h), and write the token
    // into the string they are given, dropping its old text.
    static void skipLineComment(corvanth_detail::CharReader& in);
    static void skipBlockComment(corvanth_detail::CharReader& in);
    static void scanString(corvanth_detail::CharReader& in, int quote, std::string& token);
    static void scanNumber(corvanth_detail::CharReader& in, int first, std::string& token);
    void scanWord(corvanth_detail::CharReader& in, int first, std::string& token) const;
    void scanOperator(corvanth_detail::CharReader& in, int first, std::string& token) const;
    bool isOperatorPrefix(const std::string& op) const;
    bool isOperator(const std::string& op) const;

    std::string buffer;   // copy of the text last given to setInput
    std::istream* input;  // never null once constructed
    bool ownsInput;       // input was created here and is deleted here
    bool ignoreWhitespaceFlag;
    bool ignoreCommentsFlag;
    bool scanNumbersFlag;
    bool scanStringsFlag;
    std::string wordChars;
    StringCell* savedTokens;  // top of the stack; null when empty
    StringCell* operators;    // head of the list; null when none
    // The cell of the saved token most recently taken back, kept for the
    // next save: a program's usual loop saves and takes back every token.
    StringCell* spareCell;
};

#endif
