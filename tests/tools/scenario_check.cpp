// scenario_check SCRIPT OUTPUT: checks the explicit expectations written in a
// scenario script against what kelvara-replay printed for it.
//
// The expectations are comment lines of the script (the runner ignores them),
// each about the report just before it in the script:
//   #> text ROW COL "TEXT"    the last dump shows TEXT at ROW, COL
//   #> row ROW "TEXT"         the last dump's row ROW is TEXT, blanks after it
//   #> attr ROW COL LEN HH    the last `dump attrs` has attribute HH (hex) in
//                             LEN cells from ROW, COL
//   #> cursor ROW COL         the last `cursor` report
//   #> sounds-count N         the last `sounds` report has N lines
//   #> sounds-end "L" ...     the last `sounds` report ends with these lines
//   #> exit N                 the program's exit status
// A script without any expectation is refused: every scenario says what it pins.
// Exit status 0 when every expectation holds, 1 when one fails, 2 on misuse.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Dump {
  std::vector<std::u32string> text;  // 25 rows of 80 characters
  std::vector<std::string> attrs;    // 25 rows of 160 hex digits, or none
};

struct Reports {
  std::vector<Dump> dumps;
  std::vector<std::string> cursors;
  std::vector<std::vector<std::string>> sounds;
  std::optional<int> exit;
};

// One report command of the script and the expectations written after it.
struct Expectation {
  int line;
  std::string text;
  int dump = -1;    // index of the last dump before it
  int cursor = -1;  // of the last cursor report
  int sounds = -1;  // of the last sounds report
};

std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = static_cast<char32_t>(len == 1 ? b : b & (0x7F >> len));
    for (int k = 1; k < len && i + static_cast<size_t>(k) < s.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    }
    out += c;
    i += static_cast<size_t>(len);
  }
  return out;
}

std::vector<std::string> Lines(std::istream& in) {
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

bool IsSoundLine(const std::string& l) {
  static const std::regex sound(R"(tone -?\d+ \S+|beep)");
  return std::regex_match(l, sound);
}

// Splits the output along the script's report commands.
bool ReadReports(const std::vector<std::string>& script, const std::vector<std::string>& out,
                 Reports& r, std::vector<Expectation>& expectations, std::string& error) {
  size_t at = 0;
  auto take = [&](size_t n, std::vector<std::string>& dst) {
    if (at + n > out.size()) return false;
    dst.assign(out.begin() + static_cast<long>(at), out.begin() + static_cast<long>(at + n));
    at += n;
    return true;
  };
  for (size_t i = 0; i < script.size(); ++i) {
    const std::string& cmd = script[i];
    if (cmd.rfind("#>", 0) == 0) {
      expectations.push_back(
          {static_cast<int>(i + 1), cmd.substr(2), static_cast<int>(r.dumps.size()) - 1,
           static_cast<int>(r.cursors.size()) - 1, static_cast<int>(r.sounds.size()) - 1});
      continue;
    }
    if (cmd == "dump" || cmd == "dump attrs") {
      std::vector<std::string> rows;
      Dump d;
      if (!take(kRows, rows)) break;
      for (const auto& row : rows) d.text.push_back(Decode(row));
      if (cmd == "dump attrs" && !take(kRows, d.attrs)) break;
      r.dumps.push_back(d);
    } else if (cmd == "cursor") {
      std::vector<std::string> one;
      if (!take(1, one)) break;
      r.cursors.push_back(one[0]);
    } else if (cmd == "sounds") {
      std::vector<std::string> lines;
      while (at < out.size() && IsSoundLine(out[at])) lines.push_back(out[at++]);
      r.sounds.push_back(lines);
    }
  }
  if (at < out.size() && out[at].rfind("exit ", 0) == 0) r.exit = std::stoi(out[at].substr(5));
  if (!r.exit) {
    error = "the output does not follow the script's reports (no exit line where expected)";
    return false;
  }
  return true;
}

// The words of an expectation: bare words, or texts in double quotes.
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == ' ') {
      ++i;
    } else if (s[i] == '"') {
      const size_t end = s.find('"', i + 1);
      if (end == std::string::npos) return {};
      words.push_back(s.substr(i, end - i + 1));
      i = end + 1;
    } else {
      const size_t end = s.find(' ', i);
      words.push_back(s.substr(i, end - i));
      i = end == std::string::npos ? s.size() : end;
    }
  }
  return words;
}

bool Quoted(const std::string& w) {
  return w.size() >= 2 && w.front() == '"' && w.back() == '"';
}
std::string Unquote(const std::string& w) {
  return w.substr(1, w.size() - 2);
}
std::string Utf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Returns "" when the expectation holds, else what is wrong.
std::string Check(const Expectation& e, const Reports& r) {
  const std::vector<std::string> w = Words(e.text);
  if (w.empty()) return "cannot read the expectation";
  const std::string& kind = w[0];
  auto number = [&](size_t k) { return std::stoi(w.at(k)); };
  auto dump = [&]() -> const Dump& {
    if (e.dump < 0) throw std::runtime_error("no dump before it");
    return r.dumps[static_cast<size_t>(e.dump)];
  };
  auto place = [](int row, int col) {
    if (row < 1 || row > kRows || col < 1 || col > kCols) throw std::runtime_error("bad place");
    return std::pair<size_t, size_t>(static_cast<size_t>(row - 1), static_cast<size_t>(col - 1));
  };
  if (kind == "text" && w.size() == 4 && Quoted(w[3])) {
    const auto [row, col] = place(number(1), number(2));
    const std::u32string want = Decode(Unquote(w[3]));
    const std::u32string got = dump().text.at(row).substr(col, want.size());
    if (got != want) return "shows \"" + Utf8(got) + "\"";
    return "";
  }
  if (kind == "row" && w.size() == 3 && Quoted(w[2])) {
    const auto [row, col] = place(number(1), 1);
    std::u32string want = Decode(Unquote(w[2]));
    want.resize(kCols, U' ');
    if (dump().text.at(row) != want) return "shows \"" + Utf8(dump().text.at(row)) + "\"";
    return "";
  }
  if (kind == "attr" && w.size() == 5) {
    const auto [row, col] = place(number(1), number(2));
    const int len = number(3);
    place(number(1), number(2) + len - 1);
    if (dump().attrs.empty()) return "the dump before it has no attributes";
    for (size_t k = 0; k < static_cast<size_t>(len); ++k) {
      const std::string got = dump().attrs.at(row).substr(2 * (col + k), 2);
      if (got != w[4]) return "column " + std::to_string(col + k + 1) + " has " + got;
    }
    return "";
  }
  if (kind == "cursor" && w.size() == 3) {
    if (e.cursor < 0) return "no cursor report before it";
    const std::string want = "cursor " + w[1] + " " + w[2];
    const std::string& got = r.cursors[static_cast<size_t>(e.cursor)];
    return got == want ? "" : "reports \"" + got + "\"";
  }
  if (kind == "sounds-count" && w.size() == 2) {
    if (e.sounds < 0) return "no sounds report before it";
    const size_t n = r.sounds[static_cast<size_t>(e.sounds)].size();
    return n == static_cast<size_t>(number(1)) ? "" : "has " + std::to_string(n) + " lines";
  }
  if (kind == "sounds-end" && w.size() >= 2) {
    if (e.sounds < 0) return "no sounds report before it";
    const auto& got = r.sounds[static_cast<size_t>(e.sounds)];
    const size_t n = w.size() - 1;
    if (got.size() < n) return "has only " + std::to_string(got.size()) + " lines";
    for (size_t k = 0; k < n; ++k) {
      if (!Quoted(w[k + 1])) return "cannot read the expectation";
      const std::string& line = got[got.size() - n + k];
      if (line != Unquote(w[k + 1])) return "has \"" + line + "\" where the end is expected";
    }
    return "";
  }
  if (kind == "exit" && w.size() == 2) {
    return *r.exit == number(1) ? "" : "the program exited with " + std::to_string(*r.exit);
  }
  return "cannot read the expectation";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: scenario_check SCRIPT OUTPUT\n");
    return 2;
  }
  std::ifstream scriptFile(argv[1]), outFile(argv[2]);
  if (!scriptFile || !outFile) {
    std::fprintf(stderr, "scenario_check: cannot open %s\n", !scriptFile ? argv[1] : argv[2]);
    return 2;
  }
  const std::vector<std::string> script = Lines(scriptFile), out = Lines(outFile);
  Reports reports;
  std::vector<Expectation> expectations;
  std::string error;
  if (!ReadReports(script, out, reports, expectations, error)) {
    std::printf("%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (expectations.empty()) {
    std::printf("%s: no expectations (#> lines): say what this scenario pins\n", argv[1]);
    return 1;
  }
  int failed = 0;
  for (const Expectation& e : expectations) {
    std::string problem;
    try {
      problem = Check(e, reports);
    } catch (const std::exception& ex) {
      problem = std::string("cannot check it: ") + ex.what();
    }
    if (!problem.empty()) {
      std::printf("%s:%d: #>%s: %s\n", argv[1], e.line, e.text.c_str(), problem.c_str());
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}
