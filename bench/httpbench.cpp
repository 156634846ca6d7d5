// Reads one URL to its end through one of the HTTP getters in 8192-byte
// pieces and prints "RESULT <MiB/s> <body bytes> <seconds>" and the working
// set along the way; or, with "download", times the resumable download of
// the URL into a local file beside the framework getter's plain read of it
// and prints BENCH lines (format in bench/CMakeLists.txt).
//   httpbench framework|socket <url>
//   httpbench download <url> <local file>
#include <winsock2.h>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "_Common/zkgethttp.h"
#include "_Common/zkgethttpforbigfile.h"
#include "_Common/zkhttpdownload.h"
#include "_Common/zkurlfilesizecache.h"

namespace {

double WorkingSetMiB() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return counters.WorkingSetSize / 1048576.0;
}

double Now() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return double(now.QuadPart) / frequency.QuadPart;
}

// Reads the whole body; the bytes read, or -1 when the open or a read failed.
long long ReadAll(IZKGetHTTP& getter, const char* url, double* least, double* most) {
  if (getter.Open(url, 0) != 0) return -1;
  static char buffer[8192];
  unsigned long long total = 0, next_sample = 0;
  uint32_t got = 0;
  int code = 0;
  do {
    code = getter.Read(buffer, sizeof(buffer), got);
    total += got;
    if (total >= next_sample) {
      double now = WorkingSetMiB();
      *least = now < *least ? now : *least;
      *most = now > *most ? now : *most;
      next_sample += 64ull << 20;
    }
  } while (code == 0 && got != 0);
  return code == 0 ? static_cast<long long>(total) : -1;
}

// Times the phases of one download through its callback: OnStart comes once
// the size is known and the local file is open, OnTransferStart once the
// getter's answer is open, the last OnData once every byte is written, and
// OnFinished once the file and the getters are closed. The clock is read
// five times per download, not per piece.
class PhaseClock : public IHttpDownloadCallback {
 public:
  double start = 0, opened = 0, transfer = 0, written = 0, finished = 0;

  BOOL ConfirmResume(LPCSTR) override { return TRUE; }
  int IsStopRequested() override { return 0; }
  void OnStart(int64_t total, int64_t) override {
    total_ = total;
    opened = Now();
  }
  void OnTransferStart(int64_t, int64_t) override { transfer = Now(); }
  void OnData(const void*, unsigned length) override {
    bytes_ += length;
    if (bytes_ == total_) written = Now();
  }
  void OnFinished(int, LPCSTR) override { finished = Now(); }

  bool Done() const { return written > 0 && finished >= written; }
  double Seconds() const { return finished - start; }

 private:
  int64_t total_ = -1, bytes_ = 0;
};

// One resumable download of url into local_path, timed; Done() tells whether it worked.
PhaseClock TimedDownload(const std::string& url, const char* local_path) {
  PhaseClock clock;
  CZKHttpDownload download(1);
  download.Init(url.c_str(), local_path, &clock);
  CStringA detail;
  clock.start = Now();
  if (download.Download(detail) != 0) clock.written = 0;
  DeleteFileA(local_path);
  return clock;
}

// Seconds of the download's own work done bare; seconds is negative when it failed.
struct ReadWrite {
  double seconds = -1, open = 0, reads = 0, writes = 0, close = 0;
};

// The download's own work done bare: the framework getter's plain read, each
// piece written with WriteFile to a file created as the download creates its
// own (write access, others may read, opened always), closed at the end.
// With split, the clock is also read around each read and each write.
ReadWrite TimedReadAndWrite(const std::string& url, const char* local_path, bool split) {
  ReadWrite took;
  static char buffer[CZKHttpDownload::kBufferSize];
  const double start = Now();
  double close_start = 0;
  bool ok = false;
  {
    CZKGetHTTP getter;
    HANDLE file =
        CreateFileA(local_path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ok = file != INVALID_HANDLE_VALUE && getter.Open(url.c_str(), 0) == 0;
    took.open = Now() - start;
    uint32_t got = 0;
    while (ok) {
      const double read_start = split ? Now() : 0;
      ok = getter.Read(buffer, sizeof(buffer), got) == 0;
      if (!ok || got == 0) break;
      const double write_start = split ? Now() : 0;
      DWORD written = 0;
      ok = WriteFile(file, buffer, got, &written, nullptr) && written == got;
      if (split) {
        took.reads += write_start - read_start;
        took.writes += Now() - write_start;
      }
    }
    close_start = Now();
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  const double end = Now();
  took.close = end - close_start;
  if (ok) took.seconds = end - start;
  DeleteFileA(local_path);
  return took;
}

// One round of the download benchmark.
struct DownloadRound {
  double read = 0, probe = 0;
  ReadWrite bare, split;
  PhaseClock cold, warm;
};

// The median over the rounds of one figure.
template <typename Figure>
double Median(const std::vector<DownloadRound>& rounds, Figure figure) {
  std::vector<double> values;
  for (const DownloadRound& round : rounds) values.push_back(figure(round));
  std::sort(values.begin(), values.end());
  return values[(values.size() - 1) / 2];
}

// Of the rounds, prints the one whose ratio ours / reference is the median.
template <typename Ours, typename Reference>
void PrintMedianRound(const std::string& name, const std::vector<DownloadRound>& rounds, Ours ours,
                      const char* reference_name, Reference reference, const char* goal) {
  std::vector<std::pair<double, double>> pairs;
  for (const DownloadRound& round : rounds) pairs.emplace_back(ours(round), reference(round));
  std::sort(pairs.begin(), pairs.end(), [](const std::pair<double, double>& a, const std::pair<double, double>& b) {
    return a.first / a.second < b.first / b.second;
  });
  const std::pair<double, double>& median = pairs[(pairs.size() - 1) / 2];
  std::printf("BENCH %s %.2f s %s %.2f %.3f %s\n", name.c_str(), median.first, reference_name, median.second,
              median.first / median.second, goal);
}

// Runs one round: the plain read, the same work done bare, the download as the
// program makes it (size probe and transfer), the size probe alone and the
// download of a URL whose size it has just measured, then the bare work with
// its calls timed. Each URL differs by its query, so that each download meets
// the size cache as intended. The bytes read, or -1 when a step failed.
long long RunRound(int number, const std::string& url, const char* local_path, DownloadRound& round) {
  double least = 1e9, most = 0;
  double start = Now();
  long long plain = 0;
  {
    CZKGetHTTP getter;
    plain = ReadAll(getter, url.c_str(), &least, &most);
  }
  round.read = Now() - start;
  round.bare = TimedReadAndWrite(url, local_path, false);
  const std::string query = "?round=" + std::to_string(number);
  round.cold = TimedDownload(url + query + "-cold", local_path);
  const std::string known = url + query + "-known";
  int64_t size = 0;
  start = Now();
  GetUrlFileSize(known.c_str(), size);
  round.probe = Now() - start;
  round.warm = TimedDownload(known, local_path);
  round.split = TimedReadAndWrite(url, local_path, true);
  if (plain <= 0 || size != plain || round.bare.seconds < 0 || round.split.seconds < 0 || !round.cold.Done() ||
      !round.warm.Done()) {
    std::printf("download failed: read %lld bytes, size %lld, read and write %.2f s, downloads %s and %s\n", plain,
                static_cast<long long>(size), round.bare.seconds, round.cold.Done() ? "done" : "failed",
                round.warm.Done() ? "done" : "failed");
    return -1;
  }
  std::printf(
      "round %d: read %.2f s, read and write %.2f s, download %.2f s, size probe %.2f s, download of a known size "
      "%.2f s\n",
      number, round.read, round.bare.seconds, round.cold.Seconds(), round.probe, round.warm.Seconds());
  return plain;
}

// Where the time goes, medians of the rounds: the phases of both downloads
// and the calls of the bare work.
void PrintPhases(const std::vector<DownloadRound>& rounds) {
  for (const bool known : {false, true}) {
    auto clock = [known](const DownloadRound& round) { return known ? round.warm : round.cold; };
    std::printf(
        "%s phases, medians (s): size %s and local file open %.3f, getter open %.3f, reads and writes %.3f, last "
        "read and closes %.3f\n",
        known ? "download of a known size" : "download", known ? "from the cache" : "probe",
        Median(rounds, [&](const DownloadRound& r) { return clock(r).opened - clock(r).start; }),
        Median(rounds, [&](const DownloadRound& r) { return clock(r).transfer - clock(r).opened; }),
        Median(rounds, [&](const DownloadRound& r) { return clock(r).written - clock(r).transfer; }),
        Median(rounds, [&](const DownloadRound& r) { return clock(r).finished - clock(r).written; }));
  }
  std::printf(
      "read and write with the clock read around each call, medians (s): total %.3f, open %.3f, reads %.3f, writes "
      "%.3f, closes %.3f\n",
      Median(rounds, [](const DownloadRound& r) { return r.split.seconds; }),
      Median(rounds, [](const DownloadRound& r) { return r.split.open; }),
      Median(rounds, [](const DownloadRound& r) { return r.split.reads; }),
      Median(rounds, [](const DownloadRound& r) { return r.split.writes; }),
      Median(rounds, [](const DownloadRound& r) { return r.split.close; }));
}

// The download, and the download of a known size, each beside the same work
// done bare (the framework getter's plain read with a write of each piece) in
// the same round; the bare work beside the plain read alone, which shows what
// the writes cost; the size probe alone; then where the time goes.
int Download(const std::string& url, const char* local_path) {
  std::vector<DownloadRound> rounds(5);
  long long plain = 0;
  for (size_t i = 0; i < rounds.size(); ++i) {
    plain = RunRound(static_cast<int>(i), url, local_path, rounds[i]);
    if (plain < 0) return 1;
  }
  const std::string mib = std::to_string(plain >> 20) + "MiB";
  auto cold = [](const DownloadRound& r) { return r.cold.Seconds(); };
  auto warm = [](const DownloadRound& r) { return r.warm.Seconds(); };
  auto bare = [](const DownloadRound& r) { return r.bare.seconds; };
  auto read = [](const DownloadRound& r) { return r.read; };
  auto probe = [](const DownloadRound& r) { return r.probe; };
  PrintMedianRound("download-" + mib, rounds, cold, "read-and-write", bare, "<=1.2");
  PrintMedianRound("download-" + mib + "-size-known", rounds, warm, "read-and-write", bare, "<=1.2");
  PrintMedianRound("read-and-write-" + mib, rounds, bare, "framework-getter-read", read, "-");
  PrintMedianRound("size-probe-" + mib, rounds, probe, "framework-getter-read", read, "-");
  PrintPhases(rounds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && strcmp(argv[1], "download") == 0) return Download(argv[2], argv[3]);
  if (argc != 3 || (strcmp(argv[1], "framework") != 0 && strcmp(argv[1], "socket") != 0)) {
    fprintf(stderr, "usage: httpbench framework|socket <url>\n       httpbench download <url> <local file>\n");
    return 64;
  }
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  std::unique_ptr<IZKGetHTTP> getter;
  if (strcmp(argv[1], "framework") == 0) {
    getter.reset(new CZKGetHTTP());
  } else {
    getter.reset(new CZKGetHTTPForBigFile());
  }
  double least = 1e9, most = 0;
  const double start = Now();
  const long long total = ReadAll(*getter, argv[2], &least, &most);
  const double seconds = Now() - start;
  if (total < 0) {
    fprintf(stderr, "%s getter failed\n", argv[1]);
    return 1;
  }
  printf("working set %.1f-%.1f MiB\n", least, most);
  printf("RESULT %.1f %lld %.3f\n", total / 1048576.0 / seconds, total, seconds);
  return 0;
}
