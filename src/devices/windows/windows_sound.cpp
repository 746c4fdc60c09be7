// Tones on a thread of their own: the program queues a tone and runs on while
// the thread sounds the queue one tone after the other through the system's
// Beep, which plays the frequency for the length and returns when it ends.
#include <cmath>

#include "devices/windows/windows_impl.h"

namespace kelvara {

void ToneThread::Play(int frequency, double seconds) {
  if (frequency <= 0 || seconds <= 0) return;
  const auto ms = static_cast<DWORD>(std::lround(seconds * 1000));
  // The system's Beep takes 37 Hz to 32767 Hz.
  const auto hz = static_cast<DWORD>(frequency < 37 ? 37 : frequency > 32767 ? 32767 : frequency);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    queue_.push_back({hz, ms});
    queuedMs_ += ms;
  }
  wake_.notify_one();
}

double ToneThread::Pending() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return queuedMs_ / 1000.0;
}

void ToneThread::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    const QueuedTone tone = queue_.front();
    queue_.pop_front();
    lock.unlock();
    Beep(tone.hz, tone.ms);
    lock.lock();
    queuedMs_ -= tone.ms;
  }
}

void ToneThread::Close() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    queue_.clear();
    queuedMs_ = 0;
  }
  wake_.notify_one();
  // A tone sounding ends first: a quarter of a second at the most.
  if (thread_.joinable()) thread_.join();
}

}  // namespace kelvara
