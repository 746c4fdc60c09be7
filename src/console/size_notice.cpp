#include "console/size_notice.h"

#include <utility>

namespace kelvara {

namespace {

// `text` in lines of at most `width` columns, broken between words; a word
// longer than a line is cut.
std::vector<std::string> WrapText(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t space = text.find(' ', at);
    std::string word = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
    at = space == std::string::npos ? text.size() : space + 1;
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

std::vector<std::string> SizeNoticeLines(int cols, int rows, std::string_view screenName) {
  const std::string text = "Kelvara needs a " + std::string(screenName) +
                           " of at least 80x25; this one is " + std::to_string(cols) + "x" +
                           std::to_string(rows) + ". Enlarge it, or press q or Ctrl+C to quit.";
  std::vector<std::string> lines = WrapText(text, cols > 0 ? static_cast<size_t>(cols) : 1);
  if (lines.size() > static_cast<size_t>(rows > 0 ? rows : 0)) {
    lines.resize(static_cast<size_t>(rows > 0 ? rows : 0));
  }
  return lines;
}

bool QuitsSizeNotice(const PcKey& key) {
  return key.code == 'q' || key.code == 'Q' || key.code == 3;
}

}  // namespace kelvara
