// The wildcards of spellcheck-list's --exclude, --include and --exclude-dir,
// matched here rather than by the C library, which Windows lacks.
#pragma once

#include <string_view>

// Whether `name` matches `pattern` whole, as fnmatch() matches it with no
// flags in the C locale: `*` any bytes (a '/' and a leading '.' too), `?`
// one byte, `[...]` one byte of a set (ranges `a-z` by byte value, classes
// `[:alpha:]`, `!` or `^` first to negate it, a `]` first taken as itself),
// `\` the next byte as itself. A `[` without its `]` is itself, and so is a
// `\` that ends the pattern. Bytes are compared as they are: A is not a.
bool glob_matches(std::string_view pattern, std::string_view name);
