// spellcheck-list's command line, what its options choose, and its --help
// and --version. The command line is read as GNU getopt_long reads it:
// options and operands in any order, "--" ends the options, "-" is an
// operand, short options may be grouped (-nc) and take an argument joined or
// as the next word (-dFILE, -d FILE), long ones may be shortened to any
// prefix that names one option (--line) and take theirs after "=" or as the
// next word.
#pragma once

#include <cstddef>

// What --help and --version write.
extern const char kListUsage[];
extern const char kListVersion[];

enum class option_id {
  dictionary,
  line_number,
  column,
  count,
  files_with_missing,
  files_without_missing,
  quiet,
  with_filename,
  no_filename,
  no_messages,
  recursive,
  exclude,
  include,
  exclude_dir,
  suggest,
  help,
  version,
};

// An optional argument is only ever joined to its option (-S3,
// --suggest=3), so that the word after it stays an operand.
enum class option_takes { nothing, argument, optional_argument };

struct known_option {
  char short_name;        // 0 for a long option alone
  const char* long_name;  // nullptr for a short option alone
  option_id id;
  option_takes argument;
};

// One thing the command line says.
struct list_argument {
  enum kind_of { operand, option, bad, end } kind;
  const known_option* given = nullptr;  // the option given
  const char* value = nullptr;          // the operand, or the option's argument
};

// Reads the command line from its start each time one is made, so that the
// options can be read in full before any acts, and the operands and word
// lists then found where they stand, without a copy. A bad option is said on
// standard error, in getopt's words, as it is met.
class argument_reader {
 public:
  argument_reader(int argc, char** argv) : argc_(argc), argv_(argv) {}
  list_argument next();

 private:
  list_argument next_short();
  list_argument next_long(const char* arg);

  const int argc_;
  char** const argv_;
  int at_ = 1;
  const char* group_ = nullptr;  // the rest of a group of short options
  bool only_operands_ = false;
};

// What a run writes for each document. As in grep, -q wins over -l and -L,
// which win over -c, which wins over the lines; of -l and -L, the one given
// last.
enum class list_report { lines, count, files_with_missing, files_without_missing, quiet };

struct list_options {
  list_report what = list_report::lines;
  bool line_numbers = false;
  bool columns = false;
  enum class names { by_files, always, never } names = names::by_files;
  bool no_messages = false;
  bool recursive = false;
  bool file_patterns = false;       // an --exclude or --include
  bool directory_patterns = false;  // an --exclude-dir
  std::size_t corrections = 0;  // wanted after each word; 0: none
  bool help = false;
  bool version = false;
  int dictionaries = 0;
  int operands = 0;
  const char* first_operand = nullptr;
};

// Whether the operand or word list `file` is standard input: "-".
bool is_standard_input(const char* file);

// Whether grep's --exclude and --include of the command line leave out the
// file `name`: the last of them whose GLOB matches decides; when none
// matches, the file is left out if the first of them is an --include. A
// file named on the command line is matched by its whole name and by each
// part after a separator ("t/sub/a.txt": "sub/a.txt" and "a.txt" too), a
// file met below a directory by its own name alone.
bool file_left_out(int argc, char** argv, const char* name, bool command_line);

// Whether an --exclude-dir of the command line leaves out the directory
// `name`, matched as file_left_out() matches a file (a GLOB's redundant
// trailing slashes ignored).
bool directory_left_out(int argc, char** argv, const char* name, bool command_line);

// Reads every option into `chosen`; false on a bad one, after saying why on
// standard error.
bool parse_options(int argc, char** argv, list_options& chosen);
