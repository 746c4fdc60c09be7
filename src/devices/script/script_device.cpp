#include "devices/script/script_device.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <stdlib.h>
#include <winerror.h>
#endif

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
    : script_(script), out_(out), line_(kLongestLine + 2, '\0') {
  if (!checkFirst) return;
  const std::streampos start = script.tellg();
  if (start == std::streampos(-1)) {
    script.clear();
    return;
  }
  // A script that can be read again is checked whole before anything runs.
  while (const auto line = ReadLine()) ParseLine(*line, false);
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

std::optional<std::string_view> ScriptDevice::ReadLine() {
  // The stream's own buffer is searched for the line end: at most the longest
  // line and its \r are taken, so a longer line is refused before it is read
  // whole.
  script_.getline(line_.data(), static_cast<std::streamsize>(line_.size()));
  const auto got = static_cast<size_t>(script_.gcount());
  // A read that failed (a directory, an I/O error) is not the end of a script:
  // running the part read so far would pass for a script that ran.
  if (script_.bad()) {
    const int error = errno;
    throw std::system_error(error, std::generic_category(), "cannot read the script");
  }
  const bool ended = script_.eof();
  if (script_.fail() && !ended) {
    // The buffer filled without a line end.
    Bad(lineNo_ + 1, "the line is longer than " + std::to_string(kLongestLine) + " bytes");
  }
  if (got == 0) return std::nullopt;
  ++lineNo_;
  // A line that the script's end cut off has no line end to take off.
  std::string_view line(line_.data(), ended ? got : got - 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > kLongestLine) {
    Bad(lineNo_, "the line is longer than " + std::to_string(kLongestLine) + " bytes");
  }
  return line;
}

void ScriptDevice::ParseLine(std::string_view line, bool queue) {
  const int lineNo = lineNo_;
  if (line.empty() || line[0] == '#') return;
  auto add = [&](const Command& command) {
    if (queue) commands_.push_back(command);
  };
  const size_t space = line.find(' ');
  const std::string_view word = line.substr(0, space);
  const std::string_view rest = space == std::string_view::npos ? "" : line.substr(space + 1);
  if (word == "text") {
    if (!queue) return;
    for (char c : Cp437(rest)) add({Command::Kind::Key, KeyForChar(static_cast<uint8_t>(c))});
  } else if (word == "key") {
    // Names are parted by white space, as the C locale's isspace has it.
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    bool any = false;
    for (size_t at = rest.find_first_not_of(kBlanks); at != std::string_view::npos;) {
      const size_t end = rest.find_first_of(kBlanks, at);
      const std::string_view name = rest.substr(at, end - at);
      auto key = KeyByName(name);
      if (!key) Bad(lineNo, "unknown key name " + Quoted(name));
      add({Command::Kind::Key, *key});
      any = true;
      at = end == std::string_view::npos ? end : rest.find_first_not_of(kBlanks, end);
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
    const auto line = ReadLine();
    if (!line) return false;
    ParseLine(*line, true);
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
    case Command::Kind::Sounds: {
      auto line = [](const Heard& h) {
        return h.frequency < 0 ? std::string("beep\n")
                               : "tone " + std::to_string(h.frequency) + ' ' +
                                     ShortestFloatText(h.ticks) + '\n';
      };
      for (const Run& run : sounds_) {
        std::string block;
        std::string partial;
        for (size_t i = 0; i < run.length; ++i) {
          block += line(run.block[i]);
          if (i + 1 == run.partial) partial = block;
        }
        for (uint64_t n = 0; n < run.count; ++n) out_ << block;
        out_ << partial;
      }
      for (size_t i = 0; i < tailLength_; ++i) out_ << line(tail_[i]);
      break;
    }
    case Command::Kind::Key:
    case Command::Kind::Wait:
      break;
  }
  Flush();
}

void ScriptDevice::Flush() {
  out_.flush();
  if (!out_) {
    int error = errno;
#ifdef _WIN32
    // A pipe whose reader has gone comes back from the C library as an
    // invalid argument; the system's own error says what it was ("the pipe is
    // being closed", "no process is on the other end of the pipe"): said as
    // the other systems say it.
    const unsigned long system = _doserrno;
    if (error == EINVAL && (system == ERROR_NO_DATA || system == ERROR_PIPE_NOT_CONNECTED ||
                            system == ERROR_BROKEN_PIPE)) {
      error = EPIPE;
    }
#endif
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

bool ScriptDevice::Heard::operator==(const Heard& other) const {
  uint32_t bits = 0;
  uint32_t otherBits = 0;
  std::memcpy(&bits, &ticks, sizeof bits);
  std::memcpy(&otherBits, &other.ticks, sizeof otherBits);
  return frequency == other.frequency && bits == otherBits;
}

void ScriptDevice::Play(const Sound& sound) {
  // A script checked whole has no sounds command after its last one.
  if (checked_ && lineNo_ > lastSoundsLine_) return;
  if (sound.kind == Sound::Kind::Beep) {
    AddSound({-1, 0});
  } else {
    AddSound({sound.frequency, sound.ticks});
  }
}

void ScriptDevice::AddSound(const Heard& heard) {
  if (open_) {
    Run& run = sounds_.back();
    if (run.block[run.partial] == heard) {
      if (++run.partial == run.length) {
        run.partial = 0;
        ++run.count;
      }
      return;
    }
    // The pattern is broken: what came of its next repetition starts the tail.
    open_ = false;
    for (size_t i = 0; i < run.partial; ++i) tail_[tailLength_++] = run.block[i];
    run.partial = 0;
  }
  tail_[tailLength_++] = heard;
  // The tail ending in a block twice over opens a run of it, the shortest block first.
  for (size_t length = 1; 2 * length <= tailLength_; ++length) {
    const size_t second = tailLength_ - length;
    const size_t first = second - length;
    if (!std::equal(tail_.begin() + static_cast<std::ptrdiff_t>(first),
                    tail_.begin() + static_cast<std::ptrdiff_t>(second),
                    tail_.begin() + static_cast<std::ptrdiff_t>(second))) {
      continue;
    }
    while (tailLength_ > 2 * length) KeepOldest();
    Run run;
    std::copy_n(tail_.begin(), length, run.block.begin());
    run.length = length;
    run.count = 2;
    sounds_.push_back(run);
    open_ = true;
    tailLength_ = 0;
    return;
  }
  if (tailLength_ == tail_.size()) KeepOldest();
}

void ScriptDevice::KeepOldest() {
  const Heard oldest = tail_[0];
  std::copy(tail_.begin() + 1, tail_.begin() + static_cast<std::ptrdiff_t>(tailLength_),
            tail_.begin());
  --tailLength_;
  // Sounds heard once are packed a block to a run.
  if (!sounds_.empty() && sounds_.back().count == 1 && sounds_.back().length < kBlock) {
    Run& last = sounds_.back();
    last.block[last.length++] = oldest;
    return;
  }
  Run run;
  run.block[0] = oldest;
  run.length = 1;
  run.count = 1;
  sounds_.push_back(run);
}

void ScriptDevice::Finish(const Screen& finalScreen) {
  while (Fill()) {
    Report(commands_.front(), finalScreen);
    commands_.pop_front();
  }
  Flush();
}

}  // namespace kelvara
