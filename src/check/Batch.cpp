// Many test files in one call: each is checked on its own (its own plan, programs and machines,
// nothing shared but the options), several at once on worker threads, and the report is written
// in the order the files were named, each file as soon as it and all before it are done.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "check/Check.h"
#include "check/Report.h"
#include "platform/Clock.h"

namespace zam::check {

namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The files' results as the workers finish them, taken in order by the writer.
class ResultQueue {
 public:
  explicit ResultQueue(std::size_t count) : results_(count) {}

  void Put(std::size_t index, FileResult result) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      results_[index] = std::move(result);
    }
    ready_.notify_all();
  }

  FileResult Take(std::size_t index) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [&] { return results_[index].has_value(); });
    FileResult result = std::move(*results_[index]);
    results_[index].reset();
    return result;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::optional<FileResult>> results_;
};

}  // namespace

int CheckFiles(const std::vector<std::string>& paths, const CheckOptions& options, std::ostream& out,
               std::ostream& err) {
  // How each file's sources are assembled, asked once per folder before any file is checked.
  struct Folder {
    FolderSettings settings;
    std::string error;
  };
  std::vector<Folder> folders;
  std::map<std::string, Folder> byName;
  for (const std::string& path : paths) {
    const std::string name = FolderOf(path);
    auto found = byName.find(name);
    if (found == byName.end()) {
      Folder folder;
      if (options.settingsForFolder) folder.error = options.settingsForFolder(name, folder.settings);
      found = byName.emplace(name, folder).first;
    }
    folders.push_back(found->second);
  }
  auto check = [&](std::size_t index) {
    if (folders[index].error.empty())
      return CheckOneFile(paths[index], folders[index].settings, options.timeLimitMilliseconds);
    FileResult file;
    file.path = paths[index];
    file.faulty = true;
    file.fault = {0, folders[index].error};
    return file;
  };

  const Report report(options.format, paths.size());
  Totals totals;
  out << report.Begin();
  auto write = [&](const FileResult& file, std::size_t index) {
    out << report.File(file, index + 1);
    if (file.faulty) err << Printable(FaultText(file), 4096) << "\n";
    totals.Add(file);
  };

  const std::size_t jobs =
      std::min<std::size_t>(options.jobs != 0 ? options.jobs : platform::ProcessorCount(), paths.size());
  if (jobs <= 1) {
    for (std::size_t index = 0; index < paths.size(); ++index) write(check(index), index);
  } else {
    ResultQueue queue(paths.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (std::size_t k = 0; k < jobs; ++k)
      workers.emplace_back([&] {
        for (std::size_t index; (index = next++) < paths.size();) queue.Put(index, check(index));
      });
    for (std::size_t index = 0; index < paths.size(); ++index) write(queue.Take(index), index);
    for (std::thread& worker : workers) worker.join();
  }
  out << report.End(totals);
  out.flush();
  if (!out) {
    err << "zam: the report could not be written\n";
    return kExitReportLost;
  }
  if (totals.faultyFiles != 0) return kExitBadTestFile;
  return totals.failedCases != 0 ? kExitFailed : kExitPassed;
}

}  // namespace zam::check
