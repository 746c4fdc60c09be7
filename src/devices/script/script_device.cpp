#include "devices/script/script_device.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "console/cp437.h"
#include "console/pc_keys.h"
#include "console/quoted.h"
#include "numbers/float_text.h"

namespace kelvara {

namespace {

[[noreturn]] void Bad(int lineNo, const std::string& why) {
  throw std::runtime_error("script line " + std::to_string(lineNo) + ": " + why);
}

}  // namespace

ScriptDevice::ScriptDevice(std::istream& script, std::ostream& out, bool checkFirst)
    : script_(script), out_(out) {
  if (!checkFirst) return;
  const std::streampos start = script.tellg();
  if (start == std::streampos(-1)) {
    script.clear();
    return;
  }
  // A script that can be read again is checked whole before anything runs.
  std::string line;
  while (ReadLine(line)) ParseLine(line, false);
  checked_ = true;
  script.clear();
  script.seekg(start);
  if (!script) {
    const int error = errno;
    throw std::system_error(error, std::generic_category(), "cannot read the script");
  }
  lineNo_ = 0;
  waited_ = 0;
}

bool ScriptDevice::ReadLine(std::string& line) {
  line.clear();
  bool any = false;
  char c = 0;
  while (script_.get(c)) {
    any = true;
    if (c == '\n') break;
    // One byte more than the longest line may be its \r.
    if (line.size() > kLongestLine) {
      Bad(lineNo_ + 1, "the line is longer than " + std::to_string(kLongestLine) + " bytes");
    }
    line += c;
  }
  // A read that failed (a directory, an I/O error) is not the end of a script:
  // running the part read so far would pass for a script that ran.
  if (script_.bad()) {
    const int error = errno;
    throw std::system_error(error, std::generic_category(), "cannot read the script");
  }
  if (!any) return false;
  ++lineNo_;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kLongestLine) {
    Bad(lineNo_, "the line is longer than " + std::to_string(kLongestLine) + " bytes");
  }
  return true;
}

void ScriptDevice::ParseLine(const std::string& line, bool queue) {
  const int lineNo = lineNo_;
  if (line.empty() || line[0] == '#') return;
  auto add = [&](const Command& command) {
    if (queue) commands_.push_back(command);
  };
  const size_t space = line.find(' ');
  const std::string word = line.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
  if (word == "text") {
    if (!queue) return;
    for (char c : Cp437(rest)) add({Command::Kind::Key, KeyForChar(static_cast<uint8_t>(c))});
  } else if (word == "key") {
    std::istringstream names(rest);
    std::string name;
    bool any = false;
    while (names >> name) {
      auto key = KeyByName(name);
      if (!key) Bad(lineNo, "unknown key name " + Quoted(name));
      add({Command::Kind::Key, *key});
      any = true;
    }
    if (!any) Bad(lineNo, "key needs a name");
  } else if (word == "wait") {
    double seconds = 0;
    if (!ReadDouble(rest, seconds) || !std::isfinite(seconds) || seconds < 0) {
      Bad(lineNo, "wait needs a number of seconds");
    }
    // The PC's clock counts the ticks of one day. The program polls its
    // banners on every pass of a delay loop, so each virtual second costs
    // real time: a longer script would only spin.
    constexpr double kDay = 86400;
    waited_ += seconds;
    if (waited_ > kDay) {
      Bad(lineNo,
          "the waits come to more than a day (86400 seconds), which the program clock does not "
          "count");
    }
    add({Command::Kind::Wait, {}, seconds});
  } else if (word == "dump" && rest.empty()) {
    add({Command::Kind::Dump});
  } else if (word == "dump" && rest == "attrs") {
    add({Command::Kind::DumpAttrs});
  } else if (word == "cursor" && rest.empty()) {
    add({Command::Kind::Cursor});
  } else if (word == "sounds" && rest.empty()) {
    if (!queue) lastSoundsLine_ = lineNo;
    add({Command::Kind::Sounds});
  } else {
    Bad(lineNo, "unknown command " + Quoted(line));
  }
}

bool ScriptDevice::Fill() {
  while (commands_.empty()) {
    if (!ReadLine(line_)) return false;
    ParseLine(line_, true);
  }
  return true;
}

void ScriptDevice::Report(const Command& command, const Screen& screen) {
  switch (command.kind) {
    case Command::Kind::Dump:
    case Command::Kind::DumpAttrs:
      for (int r = 1; r <= kRows; ++r) {
        std::string text;
        for (int c = 1; c <= kCols; ++c) text += GlyphUtf8(screen.At(r, c).ch);
        out_ << text << '\n';
      }
      if (command.kind == Command::Kind::DumpAttrs) {
        static const char* hex = "0123456789ABCDEF";
        for (int r = 1; r <= kRows; ++r) {
          std::string attrs;
          for (int c = 1; c <= kCols; ++c) {
            const uint8_t a = Attribute(screen.At(r, c));
            attrs += hex[a >> 4];
            attrs += hex[a & 15];
          }
          out_ << attrs << '\n';
        }
      }
      break;
    case Command::Kind::Cursor:
      out_ << "cursor " << screen.Row() << ' ' << screen.Col() << '\n';
      break;
    case Command::Kind::Sounds:
      for (const Heard& h : sounds_) {
        if (h.frequency < 0) {
          out_ << "beep\n";
        } else {
          out_ << "tone " << h.frequency << ' ' << ShortestFloatText(h.ticks) << '\n';
        }
      }
      break;
    case Command::Kind::Key:
    case Command::Kind::Wait:
      break;
  }
  Flush();
}

void ScriptDevice::Flush() {
  out_.flush();
  if (!out_) {
    const int error = errno;
    throw OutputFailed(std::string("cannot write the output: ") +
                       (error != 0 ? std::strerror(error) : "write error"));
  }
}

bool ScriptDevice::ReportsDue(double deadline) {
  while (Fill()) {
    if (now_ < readyAt_) {
      if (deadline < readyAt_) {
        if (deadline > now_) now_ = deadline;
        return false;
      }
      now_ = readyAt_;
    }
    const Command& next = commands_.front();
    if (next.kind == Command::Kind::Key) return true;
    if (next.kind == Command::Kind::Wait) {
      readyAt_ = now_ + next.seconds;
    } else if (screen_) {
      Report(next, *screen_);
    } else {
      Report(next, Screen());
    }
    commands_.pop_front();
  }
  return false;
}

std::optional<PcKey> ScriptDevice::LookForKey(double deadline) {
  if (ReportsDue(deadline)) {
    const PcKey key = commands_.front().key;
    commands_.pop_front();
    return key;
  }
  if (!Fill()) throw InputEnded{0};
  return std::nullopt;
}

std::optional<PcKey> ScriptDevice::Sleep(double deadline) {
  if (deadline > now_) now_ = deadline;
  return std::nullopt;
}

void ScriptDevice::Present(const Screen& screen, bool) {
  screen_ = &screen;
}

void ScriptDevice::Play(const Sound& sound) {
  // A script checked whole has no sounds command after its last one.
  if (checked_ && lineNo_ > lastSoundsLine_) return;
  if (sound.kind == Sound::Kind::Beep) {
    sounds_.push_back({-1, 0});
  } else {
    sounds_.push_back({sound.frequency, sound.ticks});
  }
}

void ScriptDevice::Finish(const Screen& finalScreen) {
  while (Fill()) {
    Report(commands_.front(), finalScreen);
    commands_.pop_front();
  }
  Flush();
}

}  // namespace kelvara
