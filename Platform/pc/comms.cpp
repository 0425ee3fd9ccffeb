// Host communication layer (C interface of comms.h): the one link to the host,
// opened from the connection record, and the packet framing over its stream.
// Nothing of what is sent or received is ever logged.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "comms.h"
#include "comms_internal.h"
#include "comms_stream.h"
#include "pc_internal.h"
#include "platform_log.h"

namespace pc::comms {

namespace {

// The open connection with the values of its connection record that later sends and receives need.
// A null stream means no link; the other fields count only while it is set.
struct Link {
  std::unique_ptr<Stream> stream;
  uint8_t medium = COMMS_MEDIA_NONE;
  uint32_t connect_timeout_s = 0;
  uint32_t recv_timeout_s = 0;
};

// One mutex guards all of it. The C calls hold it during network waits too, so a disconnect from
// another thread waits until a running connect, send or receive has ended.
struct State {
  std::mutex mu;
  std::string apn;
  std::optional<CommModemParams> modem;
  Link link;
};

State& state() {
  static State s;
  return s;
}

// The bound keeps a fixed-size field without a terminator from being read past its end; NULL gives
// an empty string.
std::string bounded_text(const char* text, size_t capacity) {
  return text == nullptr ? std::string() : std::string(text, strnlen(text, capacity));
}

// The medium decides only who frames the packets: each value accepted here is connected over TCP
// in the same way.
bool known_medium(uint8_t medium) {
  switch (medium) {
    case COMMS_MEDIA_DIAL:
    case COMMS_MEDIA_IP:
    case COMMS_MEDIA_TMS_GPRS:
    case COMMS_MEDIA_GPRS:
    case COMMS_MEDIA_WIFI: return true;
    default: return false;
  }
}

// On dial-up the platform stands in for the modem's packet framing.
bool platform_frames(uint8_t medium) { return medium == COMMS_MEDIA_DIAL; }

// Does no harm without a link. Assigning a fresh Link destroys the stream and also resets the
// medium and time-outs, so nothing of the old connection reaches the next one.
void close_link(Link& link) {
  if (link.stream) link.stream->shutdown();
  link = Link();
}

// A failed read may have taken part of a reply, and the next read would then start in mid-packet,
// so the link is dropped whatever the cause.
int read_failure(Link& link, Io status) {
  close_link(link);
  return status == Io::timeout ? COMMS_ERR_TIMEOUT : COMMS_ERR_LINK;
}

const char* connect_error_text(ConnectError e) {
  switch (e) {
    case ConnectError::resolve: return "the name does not resolve";
    case ConnectError::timeout: return "timed out";
    default: return "refused or unreachable";
  }
}

}  // namespace

// Returns a copy made under the lock. The mutex is not recursive: code that already holds it must
// not call this or modem_parameters.
std::string apn() {
  std::lock_guard<std::mutex> lock(state().mu);
  return state().apn;
}

// Returns false and leaves out untouched until parameters have been set.
bool modem_parameters(CommModemParams& out) {
  std::lock_guard<std::mutex> lock(state().mu);
  if (!state().modem) return false;
  out = *state().modem;
  return true;
}

// The name becomes part of a path, so '/' and a leading dot are refused to keep the file inside
// the keys directory: "host1" gives keys/host1.pem under the home path, "../x" gives the empty
// string that means refused.
std::string ca_file_for(const std::string& key_name) {
  if (key_name.empty() || key_name[0] == '.') return std::string();
  for (unsigned char c : key_name) {
    bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    if (!ok) return std::string();
  }
  return pc::home_path("keys") + "/" + key_name + ".pem";
}

}  // namespace pc::comms

using namespace pc::comms;

extern "C" int Comms_Initialize(const char* apn) {
  std::lock_guard<std::mutex> lock(state().mu);
  close_link(state().link);
  state().apn = bounded_text(apn, 256);
  return 0;
}

extern "C" int Comms_Deinitialize(void) {
  std::lock_guard<std::mutex> lock(state().mu);
  close_link(state().link);
  forget_tls_state();
  state().apn.clear();
  return 0;
}

extern "C" int Comms_SetModemParameter(const CommModemParams* params) {
  if (params == nullptr) return COMMS_ERR_PARAM;
  std::lock_guard<std::mutex> lock(state().mu);
  state().modem = *params;
  return 0;
}

namespace {

// Comms_Connect with the link lock held.
int connect_locked(const CommTxnParams* params) {
  State& s = state();
  // Comes before the argument checks, so a refused call also ends the previous link.
  close_link(s.link);
  if (params == nullptr) return COMMS_ERR_PARAM;
  if (!known_medium(params->ucMedia)) return COMMS_ERR_MEDIUM;
  const std::string host = bounded_text(params->szHostIp, sizeof params->szHostIp);
  // The upper bound must hold before the cast to 16 bits, which would turn 65536 into port 0.
  if (host.empty() || params->nHostPort == 0 || params->nHostPort > 65535) return COMMS_ERR_PARAM;
  const auto port = static_cast<uint16_t>(params->nHostPort);

  std::string ca_file;
  if (params->bSsl != 0) {
    ca_file = ca_file_for(bounded_text(params->szKeyName, sizeof params->szKeyName));
    if (ca_file.empty()) {
      std::fprintf(stderr, "comms: TLS needs a key name of letters, digits, '_', '-' and '.'\n");
      return COMMS_ERR_TLS_SETUP;
    }
    if (::access(ca_file.c_str(), R_OK) != 0) {  // before the host sees a connection
      std::fprintf(stderr, "comms: CA file %s cannot be read\n", ca_file.c_str());
      return COMMS_ERR_TLS_SETUP;
    }
  }

  // The TCP connection and the TLS handshake share the connect time-out.
  const Clock::time_point deadline = deadline_after_seconds(params->nConnectTimeout);
  ConnectError error = ConnectError::none;
  Fd fd = connect_tcp(host, port, deadline, error);
  if (!fd) {
    std::fprintf(stderr, "comms: connect to %s port %u failed: %s\n", host.c_str(), unsigned{port},
                 connect_error_text(error));
    switch (error) {
      case ConnectError::resolve: return COMMS_ERR_RESOLVE;
      case ConnectError::timeout: return COMMS_ERR_TIMEOUT;
      default: return COMMS_ERR_LINK;
    }
  }

  std::unique_ptr<Stream> stream;
  if (params->bSsl != 0) {
    TlsError tls = TlsError::none;
    stream = make_tls_stream(std::move(fd), ca_file, host, port, deadline, tls);
    if (!stream) {
      switch (tls) {
        case TlsError::setup: return COMMS_ERR_TLS_SETUP;
        case TlsError::timeout: return COMMS_ERR_TIMEOUT;
        default: return COMMS_ERR_TLS;
      }
    }
  } else {
    stream = make_plain_stream(std::move(fd));
  }
  // The link is filled in only once everything has succeeded; each earlier return leaves it empty.
  s.link.stream = std::move(stream);
  s.link.medium = params->ucMedia;
  s.link.connect_timeout_s = params->nConnectTimeout;
  s.link.recv_timeout_s = params->nRecvTimeout;
  return COMMS_OK;
}

}  // namespace

extern "C" int Comms_Connect(int /*mode: the PC always waits*/, const CommTxnParams* params) {
  int result;
  {
    std::lock_guard<std::mutex> lock(state().mu);
    result = connect_locked(params);
  }
  const bool tls = params != nullptr && params->bSsl != 0;
  // Name, connection and time-out failures get no TLS line, since those results do not show that a
  // handshake failed.
  if (tls && (result == COMMS_OK || result == COMMS_ERR_TLS || result == COMMS_ERR_TLS_SETUP))
    PC_LOG("comms: TLS %s", result == COMMS_OK ? "verified" : "failed");
  PC_LOG("comms: connect medium %d%s: result %d", params ? int(params->ucMedia) : -1, tls ? " TLS" : "", result);
  return result;
}

// A send waits at most the connect time-out for the host to take the packet.
extern "C" unsigned char Comms_Send(const void* data, int length) {
  if (data == nullptr || length <= 0) return COMMS_SEND_BAD_ARG;
  std::lock_guard<std::mutex> lock(state().mu);
  Link& link = state().link;
  if (!link.stream) return COMMS_SEND_NO_LINK;

  const auto* bytes = static_cast<const uint8_t*>(data);
  auto n = static_cast<size_t>(length);
  std::vector<uint8_t> framed;
  // The prefix is the length in two bytes, high byte first: 300 bytes go out as 01 2C and then the
  // data, 302 in all. On other media the caller's bytes are sent unchanged.
  if (platform_frames(link.medium)) {
    if (n > 0xFFFF) return COMMS_SEND_BAD_ARG;
    framed.reserve(n + 2);
    framed.push_back(static_cast<uint8_t>(n >> 8));
    framed.push_back(static_cast<uint8_t>(n & 0xFF));
    framed.insert(framed.end(), bytes, bytes + n);
    bytes = framed.data();
    n = framed.size();
  }

  size_t wire = 0;
  Io status = link.stream->write_all(bytes, n, deadline_after_seconds(link.connect_timeout_s), wire);
  if (status == Io::ok) return COMMS_SENT;
  // A packet cut short cannot be resumed, so the link goes; wire then tells the caller whether any
  // of it had gone out.
  close_link(link);
  return wire == 0 ? COMMS_SEND_LINK_DOWN : COMMS_SEND_BROKEN;
}

extern "C" int Comms_Recv(void* buf, int size) {
  if (buf == nullptr || size <= 0) return COMMS_ERR_PARAM;
  std::lock_guard<std::mutex> lock(state().mu);
  Link& link = state().link;
  if (!link.stream) return COMMS_ERR_NO_LINK;

  // One deadline for the whole reply: its length, then exactly that many bytes.
  const Clock::time_point deadline = deadline_after_seconds(link.recv_timeout_s);
  uint8_t prefix[2];
  size_t got = 0;
  Io status = link.stream->read_exact(prefix, sizeof prefix, deadline, got);
  // A time-out after one byte of the length is not this case: it closes the link below.
  if (status == Io::timeout && got == 0) return 0;  // nothing arrived: the link stays
  if (status != Io::ok) return read_failure(link, status);

  const size_t declared = (size_t{prefix[0]} << 8) | prefix[1];
  // For a reply of 300 bytes dial-up returns 300, while other media keep the prefix in front and
  // return 302, so buf must have room for it.
  const size_t offset = platform_frames(link.medium) ? 0 : sizeof prefix;
  if (declared + offset > static_cast<size_t>(size)) {
    // The rest of that reply is still in the stream: the link cannot be reused.
    close_link(link);
    return COMMS_ERR_TOO_BIG;
  }
  auto* out = static_cast<uint8_t*>(buf);
  std::memcpy(out, prefix, offset);
  status = link.stream->read_exact(out + offset, declared, deadline, got);
  if (status != Io::ok) return read_failure(link, status);
  return static_cast<int>(declared + offset);
}

extern "C" int Comms_Disconnect(void) {
  std::lock_guard<std::mutex> lock(state().mu);
  close_link(state().link);
  return 0;
}

extern "C" int Comms_GetSocketHandle(void) {
  std::lock_guard<std::mutex> lock(state().mu);
  const Link& link = state().link;
  // The link keeps ownership: the caller must not close the descriptor or use it after the link
  // has closed.
  return link.stream ? link.stream->fd() : -1;
}
