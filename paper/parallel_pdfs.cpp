#include "parallel_pdfs.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>

#include "set_pdf.h"

namespace tessorin::paper {

bool RenderPdfs(const std::vector<PaperSet>& sets, const PdfSink& deliver, QString& error,
                const std::atomic<bool>* cancel, unsigned threads, Parts parts, const PaperLayout& layout) {
  if (threads == 0) {
    threads = std::max(1U, std::thread::hardware_concurrency());
  }
  threads =
      std::min<unsigned>(threads, static_cast<unsigned>(std::max<std::size_t>(sets.size(), 1)));
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex errorLock;
  const auto stopping = [&] { return failed.load() || (cancel != nullptr && cancel->load()); };
  const auto work = [&] {
    for (std::size_t i = next++; i < sets.size() && !stopping(); i = next++) {
      QString why;
      try {
        if (deliver(i, RenderSetPdf(sets[i], parts, layout), why)) {
          continue;
        }
      } catch (const std::exception& fault) {
        why = QString::fromUtf8(fault.what());
      }
      const std::lock_guard lock(errorLock);
      if (!failed.exchange(true)) {
        error = why;
      }
    }
  };
  std::vector<std::thread> workers;
  for (unsigned t = 1; t < threads; ++t) {
    workers.emplace_back(work);
  }
  work();
  for (std::thread& worker : workers) {
    worker.join();
  }
  if (!failed && cancel != nullptr && cancel->load()) {
    error.clear();
    return false;
  }
  return !failed;
}

}  // namespace tessorin::paper
