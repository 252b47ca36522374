// The straightforward way to write the same check, kept as the yardstick for
// bench/e2e.sh: lines read with std::getline, tokens with operator>>, one
// erase pass per stripped character, std::string::find. It writes the same
// transcript without pausing.
#include <cctype>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc <= 1) {
    std::cout << "ERROR: No file!" << std::endl << std::endl;
    return 0;
  }
  std::cout << "File Loaded!" << std::endl << "Loading Dictionary..." << std::endl;
  std::string dictionary, line;
  std::ifstream words("Dictionary.txt");
  if (!words) std::cout << "ERROR: Dictionary could not be loaded!" << std::endl << std::endl;
  while (std::getline(words, line)) dictionary += line + "\n";
  std::cout << "Dictionary Loaded!" << std::endl << "Spell Checking..." << std::endl;

  const std::string stripped = "()/\"'!@#$%^&*-+=,.?`~[]{}";
  long long issues = 0;
  std::ifstream document(argv[1]);
  if (!document) std::cout << "ERROR: Unable to open file!" << std::endl << std::endl;
  std::string token;
  while (document >> token) {
    for (char c : stripped) {
      std::string::size_type at;
      while ((at = token.find(c)) != std::string::npos) token.erase(at, 1);
    }
    for (char& c : token) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (dictionary.find(token) == std::string::npos) ++issues;
  }
  std::cout << "Spell Check Complete!" << std::endl << std::endl;
  std::cout << issues << " Issues Found!" << std::endl << std::endl;
  return 0;
}
