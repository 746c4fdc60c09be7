// layer_check ROOT: holds every #include of the tree at ROOT to the layer table
// in ROOT/src/layers.md.
//
// The table's rows name a layer (or a program), its folders and the layers it
// may use. A C++ file in src/, tools/ or web/ belongs to the row with the
// longest folder that holds it, and may include the headers of its own row and
// of every layer its row uses, directly or through the layers those use. An
// include is looked for beside the file, then under src/; an include in angle
// brackets is held to the table only when src/ has it. An include that goes up
// a folder ("../") is refused everywhere, also in tests/, fuzz/ and bench/,
// which are otherwise not layered. README.md must hold each table of
// src/layers.md, row for row.
//
// Every fault is one line, "FILE:LINE: what", e.g.
//   src/console/screen.cpp:2: console may not include widgets/widgets.h
// Exit status 0 when the tree keeps the rules, 1 when it does not, 2 on misuse.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kTable = "src/layers.md";

struct Row {
  std::string name;
  std::vector<std::string> folders;
  std::vector<std::string> uses;
  int line = 0;
};

struct Table {
  std::vector<Row> rows;
  // Each table as it stands in the file: its first line number and its lines.
  std::vector<std::pair<int, std::vector<std::string>>> blocks;
};

class Faults {
 public:
  void Add(const std::string& where, int line, const std::string& what) {
    std::ostringstream text;
    text << where;
    if (line > 0) text << ':' << line;
    text << ": " << what;
    lines_.push_back(text.str());
  }
  bool Any() const { return !lines_.empty(); }
  void Print() const {
    for (const auto& line : lines_) std::cout << line << '\n';
  }

 private:
  std::vector<std::string> lines_;
};

std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The cells of a table line "| a | b | c |", blanks around each removed.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] != '|') {
      cell += line[i];
      continue;
    }
    const auto first = cell.find_first_not_of(' ');
    cells.push_back(first == std::string::npos
                        ? ""
                        : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
    cell.clear();
  }
  return cells;
}

bool IsSeparator(const std::string& line) {
  return line.size() > 2 && line.find_first_not_of("|-: ") == std::string::npos;
}

Table ReadTable(const fs::path& root, Faults& faults) {
  Table table;
  const auto lines = ReadLines(root / kTable);
  if (lines.empty()) faults.Add(kTable, 0, "missing or empty");
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty() || lines[i][0] != '|') continue;
    const int number = static_cast<int>(i) + 1;
    if (table.blocks.empty() ||
        table.blocks.back().first + static_cast<int>(table.blocks.back().second.size()) != number) {
      table.blocks.push_back({number, {}});
    }
    table.blocks.back().second.push_back(lines[i]);
    // A table's first line is its header and its second the separator.
    if (table.blocks.back().second.size() == 2 && !IsSeparator(lines[i])) {
      faults.Add(kTable, number, "a table's second line must be its separator |---|---|---|");
    }
    if (table.blocks.back().second.size() <= 2) continue;
    const auto cells = Cells(lines[i]);
    if (cells.size() != 3 || cells[0].empty() || Words(cells[0]).size() != 1 || cells[1].empty()) {
      faults.Add(kTable, number, "a row is | name | folders | may use |");
      continue;
    }
    table.rows.push_back({cells[0], Words(cells[1]), Words(cells[2]), number});
  }
  return table;
}

// What the table says of itself: names and folders once each, every folder in
// the tree, every layer used named by a row, and no layer that uses itself.
void CheckTable(const fs::path& root, const Table& table, Faults& faults) {
  std::map<std::string, const Row*> byName;
  for (const auto& row : table.rows) {
    if (!byName.emplace(row.name, &row).second) {
      faults.Add(kTable, row.line, row.name + " has a second row");
    }
  }
  std::map<std::string, const Row*> byFolder;
  for (const auto& row : table.rows) {
    for (const auto& folder : row.folders) {
      if (!byFolder.emplace(folder, &row).second) {
        faults.Add(kTable, row.line, folder + " is in the row of " + byFolder[folder]->name);
      }
      if (!fs::exists(root / folder)) faults.Add(kTable, row.line, folder + " is not in the tree");
    }
    for (const auto& use : row.uses) {
      if (!byName.count(use)) {
        faults.Add(kTable, row.line, row.name + " uses " + use + ", which has no row");
      }
    }
  }
  if (faults.Any()) return;
  // A use that leads back to the row, found depth first: the stack is the cycle.
  for (const auto& row : table.rows) {
    std::set<std::string> seen;
    std::vector<std::pair<std::string, size_t>> stack = {{row.name, 0}};
    while (!stack.empty()) {
      auto& [name, next] = stack.back();
      const auto& uses = byName[name]->uses;
      if (next == uses.size()) {
        stack.pop_back();
        continue;
      }
      const std::string use = uses[next++];
      if (use == row.name) {
        std::string cycle;
        for (const auto& step : stack) cycle += step.first + " -> ";
        faults.Add(kTable, row.line, row.name + " may not use itself: " + cycle + row.name);
        break;
      }
      if (seen.insert(use).second) stack.push_back({use, 0});
    }
  }
}

// The layers a row may include: its own and those it uses, and so on down.
std::set<std::string> Allowed(const std::map<std::string, const Row*>& byName, const Row& row) {
  std::set<std::string> allowed = {row.name};
  std::vector<const Row*> todo = {&row};
  while (!todo.empty()) {
    const Row* r = todo.back();
    todo.pop_back();
    for (const auto& use : r->uses) {
      if (allowed.insert(use).second) todo.push_back(byName.at(use));
    }
  }
  return allowed;
}

// The row with the longest folder that holds PATH (from the top of the tree),
// or none.
const Row* Owner(const Table& table, const std::string& path) {
  const Row* owner = nullptr;
  size_t longest = 0;
  for (const auto& row : table.rows) {
    for (const auto& folder : row.folders) {
      const bool holds = path == folder || (path.size() > folder.size() &&
                                            path.compare(0, folder.size(), folder) == 0 &&
                                            path[folder.size()] == '/');
      if (holds && folder.size() > longest) {
        owner = &row;
        longest = folder.size();
      }
    }
  }
  return owner;
}

bool IsCpp(const fs::path& file) {
  static const std::set<std::string> kExtensions = {".cpp", ".cc",  ".cxx", ".h",
                                                    ".hh",  ".hpp", ".inc", ".ipp"};
  return kExtensions.count(file.extension().string()) > 0;
}

std::vector<std::string> CppFiles(const fs::path& root, const std::string& top) {
  std::vector<std::string> files;
  if (!fs::is_directory(root / top)) return files;
  for (auto it = fs::recursive_directory_iterator(root / top);
       it != fs::recursive_directory_iterator(); ++it) {
    const auto& entry = *it;
    const std::string name = entry.path().filename().string();
    // Not the packages npm fetches for the page tests, nor hidden folders.
    if (entry.is_directory() && (name == "node_modules" || name[0] == '.')) {
      it.disable_recursion_pending();
      continue;
    }
    if (entry.is_regular_file() && IsCpp(entry.path())) {
      files.push_back(entry.path().lexically_relative(root).generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool GoesUp(const std::string& include) {
  for (const auto& part : fs::path(include)) {
    if (part == "..") return true;
  }
  return false;
}

// How a header is named in a fault: from src/ when it is there.
std::string Shown(const std::string& path) {
  return path.rfind("src/", 0) == 0 ? path.substr(4) : path;
}

void CheckIncludes(const fs::path& root, const Table& table, const std::string& file, bool layered,
                   Faults& faults) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*(["<])([^">]*)[">])");
  std::map<std::string, const Row*> byName;
  for (const auto& row : table.rows) byName[row.name] = &row;
  const Row* owner = layered ? Owner(table, file) : nullptr;
  if (layered && owner == nullptr) {
    faults.Add(file, 0, std::string("in no row of ") + kTable);
    return;
  }
  const auto allowed = owner ? Allowed(byName, *owner) : std::set<std::string>();
  const fs::path dir = fs::path(file).parent_path();
  const auto lines = ReadLines(root / file);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    if (!std::regex_search(lines[i], m, kInclude)) continue;
    const int number = static_cast<int>(i) + 1;
    const bool quoted = m[1] == "\"";
    const std::string include = m[2];
    if (fs::path(include).is_absolute()) {
      faults.Add(file, number, "\"" + include + "\" is a path from the root; include from src/");
      continue;
    }
    // Where the compiler finds it: beside the file, then under src/; a header
    // in neither is taken as under src/ (one the build makes) when quoted, and
    // as a system header in angle brackets.
    const fs::path beside = dir / include, underSrc = fs::path("src") / include;
    fs::path found;
    if (quoted && fs::is_regular_file(root / beside)) {
      found = beside;
    } else if (fs::is_regular_file(root / underSrc)) {
      found = underSrc;
    } else if (quoted || GoesUp(include)) {
      found = GoesUp(include) ? beside : underSrc;
    } else {
      continue;
    }
    const std::string target = found.lexically_normal().generic_string();
    if (GoesUp(include)) {
      const bool inSrc = target.rfind("src/", 0) == 0;
      faults.Add(file, number,
                 "\"" + include + "\" goes up a folder; include it " +
                     (inSrc ? "from src/, as \"" + Shown(target) + "\"" : "from an include root"));
    }
    if (!layered) continue;
    const Row* to = Owner(table, target);
    if (to == nullptr) {
      faults.Add(file, number, Shown(target) + " is in no row of " + kTable);
    } else if (!allowed.count(to->name)) {
      faults.Add(file, number, owner->name + " may not include " + Shown(target));
    }
  }
}

// README.md holds each table of src/layers.md line for line.
void CheckReadme(const fs::path& root, const Table& table, Faults& faults) {
  const auto readme = ReadLines(root / "README.md");
  for (const auto& [first, block] : table.blocks) {
    const auto start = std::find(readme.begin(), readme.end(), block[0]);
    if (start == readme.end()) {
      faults.Add(
          "README.md", 0,
          "has no copy of the table at " + std::string(kTable) + ":" + std::to_string(first));
      continue;
    }
    size_t k = 0;
    auto at = start;
    for (; at != readme.end() && !at->empty() && (*at)[0] == '|'; ++at, ++k) {
      const int line = static_cast<int>(at - readme.begin()) + 1;
      if (k == block.size()) {
        faults.Add("README.md", line,
                   "a row that " + std::string(kTable) + " does not have: " + *at);
        break;
      }
      if (*at != block[k]) {
        faults.Add("README.md", line,
                   "differs from " + std::string(kTable) + ":" +
                       std::to_string(first + static_cast<int>(k)) + ", which says: " + block[k]);
        break;
      }
    }
    if (k < block.size() && (at == readme.end() || at->empty() || (*at)[0] != '|')) {
      faults.Add("README.md", static_cast<int>(at - readme.begin()) + 1,
                 "lacks the row at " + std::string(kTable) + ":" +
                     std::to_string(first + static_cast<int>(k)) + ": " + block[k]);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The same bytes as on every other system: no line feed made CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  if (argc != 2) {
    std::cerr << "usage: layer_check ROOT\n";
    return 2;
  }
  const fs::path root = argv[1];
  if (!fs::is_directory(root / "src")) {
    std::cerr << "layer_check: " << root.string() << " has no src/\n";
    return 2;
  }
  Faults faults;
  const Table table = ReadTable(root, faults);
  CheckTable(root, table, faults);
  if (faults.Any()) {
    faults.Print();
    return 1;
  }
  size_t count = 0;
  for (const char* top : {"src", "tools", "web", "tests", "fuzz", "bench"}) {
    const bool layered =
        std::string(top) == "src" || std::string(top) == "tools" || std::string(top) == "web";
    for (const auto& file : CppFiles(root, top)) {
      CheckIncludes(root, table, file, layered, faults);
      ++count;
    }
  }
  CheckReadme(root, table, faults);
  if (faults.Any()) {
    faults.Print();
    return 1;
  }
  std::cout << "layer_check: the includes of " << count << " files keep " << kTable << '\n';
  return 0;
}
