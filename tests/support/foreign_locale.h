// While alive, the global locale writes numbers as many national locales
// do: "," as the decimal point, "." between groups of three digits, and
// "yes" for true. Any number stream left on the global locale shows it.
#ifndef CORVANTH_TESTS_FOREIGN_LOCALE_H
#define CORVANTH_TESTS_FOREIGN_LOCALE_H

#include <locale>
#include <string>

class ForeignLocale {
public:
    ForeignLocale() : saved(std::locale::global(std::locale(std::locale::classic(), new Punct))) {}
    ~ForeignLocale() { std::locale::global(saved); }
    ForeignLocale(const ForeignLocale&) = delete;
    ForeignLocale& operator=(const ForeignLocale&) = delete;

private:
    struct Punct : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
        std::string do_truename() const override { return "yes"; }
    };
    std::locale saved;
};

#endif
