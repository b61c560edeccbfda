#include "net/http.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cctype>
#include <cstring>

namespace strevo {

void AppendTextBlock(std::string& text, const char* block, size_t length) {
  const void* zero = std::memchr(block, 0, length);
  size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - block) : length;
  text.append(block, n);
}

void AppendTextBlocks(std::string& text, const char* data, size_t length) {
  for (size_t done = 0; done < length; done += kHttpBlockSize)
    AppendTextBlock(text, data + done, std::min(kHttpBlockSize, length - done));
}

bool BodyMeter::Begin(int status, int64_t contentLength) {
  status_ = status;
  contentLength_ = contentLength;
  if (status < 200 || status > 299) {
    Fail(TransferFailure::Status);
    return false;
  }
  if (contentLength > limits_.maxBytes) {
    Fail(TransferFailure::TooLarge);
    return false;
  }
  return true;
}

bool BodyMeter::Add(size_t bytes, uint64_t nowMs) {
  received_ += static_cast<int64_t>(bytes);
  if (received_ > limits_.maxBytes) Fail(TransferFailure::TooLarge);
  // A server that sends more than it announced is not trusted with the rest.
  else if (contentLength_ >= 0 && received_ > contentLength_) Fail(TransferFailure::ReadError);
  else if (nowMs - startMs_ >= limits_.timeLimitMs) Fail(TransferFailure::TimeLimit);
  return failure_ == TransferFailure::None;
}

void BodyMeter::End(bool readError) {
  ended_ = true;
  if (readError) Fail(TransferFailure::ReadError);
  else if (contentLength_ >= 0 && received_ < contentLength_) Fail(TransferFailure::ShortBody);
}

int64_t ParseContentLength(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty() || text.front() < '0' || text.front() > '9') return -1;
  int64_t value = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return -1;
  return value;
}

int ProgressPosition(int barMax, int64_t received, int64_t reference) {
  if (barMax <= 0 || received <= 0) return 0;
  if (reference <= 0 || received >= reference) return barMax;
  return static_cast<int>(std::llround(static_cast<double>(barMax) * static_cast<double>(received) /
                                       static_cast<double>(reference)));
}

std::string AddressForLog(std::string_view address) {
  std::string out(address);
  auto lower = [](std::string_view s) {
    std::string l(s);
    for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return l;
  };
  // "scheme://user:password@host..."
  const size_t scheme = out.find("://");
  const size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
  const size_t hostEnd = out.find_first_of("/?", authority);
  const size_t at = out.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
  if (scheme != std::string::npos && at != std::string::npos && at >= authority) {
    const size_t colon = out.find(':', authority);
    if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
  }
  // "...?name=value&password=secret"
  size_t query = out.find('?');
  if (query == std::string::npos) return out;
  for (size_t p = query + 1; p < out.size();) {
    size_t amp = out.find('&', p);
    if (amp == std::string::npos) amp = out.size();
    const size_t eq = out.find('=', p);
    if (eq != std::string::npos && eq < amp) {
      const std::string name = lower(std::string_view(out).substr(p, eq - p));
      if (name == "password" || name == "pass" || name == "pwd") {
        out.replace(eq + 1, amp - eq - 1, "***");
        amp = eq + 4;
      }
    }
    p = amp + 1;
  }
  return out;
}

std::string HttpCmdLogLine(std::string_view verb, std::string_view server, std::string_view object, size_t length) {
  return "httpcmd " + std::string(verb) + " " + std::string(server) + AddressForLog(object) + " " +
         std::to_string(length) + "bytes";
}

std::string HttpGetFileLogLine(std::string_view url, std::string_view destination, int64_t fileSize,
                               int64_t reference) {
  return "httpgetfile \"" + std::string(url) + "\" to \"" + std::string(destination) + "\" recieved " +
         std::to_string(fileSize) + " bytes of " + std::to_string(reference);
}

std::string TransferFailedLogLine(std::string_view what, const BodyMeter& meter) {
  std::string why;
  switch (meter.failure()) {
    case TransferFailure::None: return {};
    case TransferFailure::Status: why = "HTTP " + std::to_string(meter.status()); break;
    case TransferFailure::TooLarge: why = "over " + std::to_string(meter.limits().maxBytes) + " bytes"; break;
    case TransferFailure::TimeLimit: why = "over " + std::to_string(meter.limits().timeLimitMs / 1000) + " s"; break;
    case TransferFailure::ReadError: why = "read error after " + std::to_string(meter.received()) + " bytes"; break;
    case TransferFailure::ShortBody:
      why = std::to_string(meter.received()) + " of " + std::to_string(meter.contentLength()) + " bytes";
      break;
    case TransferFailure::NoResponse: why = "no response"; break;
    case TransferFailure::NoRoom: why = "no room for the body"; break;
  }
  return std::string(what) + " failed: " + why;
}

}  // namespace strevo
