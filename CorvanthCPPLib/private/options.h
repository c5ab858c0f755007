// The option table: settings from the per-user option file $HOME/.vrk, with
// the environment taking precedence. Start-up reads the file once, before
// the back end starts. Programs do not include this header.
#ifndef CORVANTH_PRIVATE_OPTIONS_H
#define CORVANTH_PRIVATE_OPTIONS_H

#include <string>

namespace corvanth_detail {

// Reads the option file $HOME/.vrk into the option table. One entry per
// line, split at its first "="; a line without one is skipped.
void scanOptions();

// The value of an option: the environment variable of that name when it is
// set (even to ""), else the option file's value, else "". A name holding
// a NUL byte or an "=" is no environment name and is looked up in the file
// only.
std::string getOption(std::string name);

}  // namespace corvanth_detail

#endif
