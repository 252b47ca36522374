// The letter that the fix tests correct: three misspelt words, what it reads
// once they are corrected, and a word list that holds every word of that.
#pragma once

#include <string>

inline const std::string kFixLetter =
    "Dear Margaret,\n\nI hope to visit you in Octobr, when the aples are ready.\n"
    "Tell him I still have his umbrela.\n";
inline const std::string kFixCorrected =
    "Dear Margaret,\n\nI hope to visit you in October, when the apples are ready.\n"
    "Tell him I still have his umbrella.\n";
inline const std::string kFixWords =
    "dear\nmargaret\ni\nhope\nto\nvisit\nyou\nin\noctober\nwhen\nthe\napples\nare\nready\n"
    "tell\nhim\nstill\nhave\nhis\numbrella\n";
