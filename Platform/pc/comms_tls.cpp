// TLS side of the host link (OpenSSL): a client stream over a connected socket,
// with the server certificate verified against a CA file and the host checked.
//
// What a connect costs is kept down in three ways: the client context is built
// once per CA file (not per connect), X25519 is the first key-exchange group
// offered, and the session of a verified connection is resumed on the next
// connect to the same host. A session is only ever made by a full handshake
// whose certificate passed verification; it is dropped when the CA file's bytes
// change, after any failed handshake, and once it or its certificate expires,
// so the next connect there verifies the certificate again.
//
// The socket is driven through a small BIO of our own instead of OpenSSL's
// socket BIO: it sends with MSG_NOSIGNAL, so a host that has gone away makes an
// error result rather than SIGPIPE, and it counts the bytes that reached the
// socket, which tells "nothing sent" apart from "partly sent".
#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

#include "comms_internal.h"
#include "comms_stream.h"
#include "pc_internal.h"

namespace pc::comms {

namespace {

// X25519 first (the cheapest), then the NIST curves real hosts may insist on.
constexpr const char* kGroups = "X25519:P-256:P-384:P-521";
// A CA file is a few certificates; anything far larger is not one.
constexpr std::streamoff kMaxCaFileBytes = 1 << 20;
// Hosts a terminal talks to: the terminal management host and a few acquirers.
constexpr size_t kMaxSessions = 16;

struct SocketBioState {
  int fd = -1;
  uint64_t written = 0;
};

int bio_write(BIO* b, const char* data, int len) {
  auto* st = static_cast<SocketBioState*>(BIO_get_data(b));
  BIO_clear_retry_flags(b);
  ssize_t r = ::send(st->fd, data, static_cast<size_t>(len), MSG_NOSIGNAL);
  if (r >= 0) {
    st->written += static_cast<uint64_t>(r);
    return static_cast<int>(r);
  }
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) BIO_set_retry_write(b);
  return -1;
}

int bio_read(BIO* b, char* buf, int len) {
  auto* st = static_cast<SocketBioState*>(BIO_get_data(b));
  BIO_clear_retry_flags(b);
  ssize_t r = ::recv(st->fd, buf, static_cast<size_t>(len), 0);
  if (r >= 0) return static_cast<int>(r);
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) BIO_set_retry_read(b);
  return -1;
}

long bio_ctrl(BIO*, int cmd, long, void*) { return cmd == BIO_CTRL_FLUSH ? 1 : 0; }

int bio_create(BIO* b) {
  BIO_set_init(b, 1);
  return 1;
}

int bio_destroy(BIO*) { return 1; }

const BIO_METHOD* socket_bio_method() {
  static BIO_METHOD* method = nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    method = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "qel host link socket");
    if (method == nullptr) return;
    BIO_meth_set_write(method, bio_write);
    BIO_meth_set_read(method, bio_read);
    BIO_meth_set_ctrl(method, bio_ctrl);
    BIO_meth_set_create(method, bio_create);
    BIO_meth_set_destroy(method, bio_destroy);
  });
  return method;
}

bool is_ip_address(const std::string& host) {
  unsigned char addr[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), addr) == 1 || inet_pton(AF_INET6, host.c_str(), addr) == 1;
}

// The first error of OpenSSL's queue, for the log line of a failed handshake.
std::string openssl_error_text() {
  unsigned long e = ERR_peek_last_error();
  if (e == 0) return "the connection ended";
  char text[256];
  ERR_error_string_n(e, text, sizeof text);
  return text;
}

// The CA file's bytes; false when it cannot be read or is too large.
bool read_ca_file(const std::string& path, std::string& out) {
  return pc::read_whole_file(path, out, kMaxCaFileBytes) == 0;
}

// Every certificate and CRL of the PEM text into store, as OpenSSL loads a CA
// file; false when it holds none.
bool load_ca_pem(X509_STORE* store, const std::string& pem) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (bio == nullptr) return false;
  STACK_OF(X509_INFO)* infos = PEM_X509_INFO_read_bio(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (infos == nullptr) return false;
  int count = 0;
  bool ok = true;
  for (int i = 0; ok && i < sk_X509_INFO_num(infos); ++i) {
    X509_INFO* info = sk_X509_INFO_value(infos, i);
    if (info->x509 != nullptr) {
      ok = X509_STORE_add_cert(store, info->x509) == 1;
      ++count;
    }
    if (ok && info->crl != nullptr) {
      ok = X509_STORE_add_crl(store, info->crl) == 1;
      ++count;
    }
  }
  sk_X509_INFO_pop_free(infos, X509_INFO_free);
  return ok && count > 0;
}

int on_new_session(SSL* ssl, SSL_SESSION* session);

// A kept session may be offered only while it could still have passed: not
// marked unusable by OpenSSL (a link that broke), within its lifetime, and its
// certificate not expired since it was verified.
bool still_usable(SSL_SESSION* session) {
  if (SSL_SESSION_is_resumable(session) != 1) return false;
  if (static_cast<long long>(SSL_SESSION_get_time(session)) + SSL_SESSION_get_timeout(session) <=
      static_cast<long long>(std::time(nullptr))) {
    return false;
  }
  X509* peer = SSL_SESSION_get0_peer(session);
  return peer != nullptr && X509_cmp_current_time(X509_get0_notAfter(peer)) > 0;
}

struct SessionKey {
  std::string host;
  uint16_t port;
  std::string ca_file;
  bool operator<(const SessionKey& o) const {
    return std::tie(host, port, ca_file) < std::tie(o.host, o.port, o.ca_file);
  }
};

// The client contexts (one per CA file) and the sessions kept for resumption.
// Callers hold references of their own to what they are given, so dropping an
// entry never pulls it from under an open link.
class ClientCache {
 public:
  // A reference to the context for ca_file holding the CA certificates `pem`:
  // the one built before while the file's bytes are the same, else a new one
  // (and the sessions made under the old one go). nullptr when it cannot be built.
  SSL_CTX* context(const std::string& ca_file, const std::string& pem) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = contexts_.find(ca_file);
    if (it != contexts_.end() && it->second.pem == pem) {
      SSL_CTX_up_ref(it->second.ctx);
      return it->second.ctx;
    }
    if (it != contexts_.end()) {
      SSL_CTX_free(it->second.ctx);
      contexts_.erase(it);
      drop_sessions_locked([&](const SessionKey& k) { return k.ca_file == ca_file; });
    }
    SSL_CTX* ctx = build(pem);
    if (ctx == nullptr) return nullptr;
    ++built_;
    contexts_[ca_file] = Context{pem, ctx};
    SSL_CTX_up_ref(ctx);
    return ctx;
  }

  // A reference to the session kept for key, or nullptr; one that may no
  // longer be offered is dropped here.
  SSL_SESSION* session(const SessionKey& key) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = sessions_.find(key);
    if (it == sessions_.end()) return nullptr;
    if (!still_usable(it->second)) {
      SSL_SESSION_free(it->second);
      sessions_.erase(it);
      return nullptr;
    }
    SSL_SESSION_up_ref(it->second);
    return it->second;
  }

  // Keeps session (takes the caller's reference) for key, in place of any
  // before, when it was made under the current context of key's CA file.
  void keep(const SessionKey& key, SSL_SESSION* session, const SSL_CTX* made_under) {
    std::lock_guard<std::mutex> lock(mu_);
    auto c = contexts_.find(key.ca_file);
    if (c == contexts_.end() || c->second.ctx != made_under) {
      SSL_SESSION_free(session);
      return;
    }
    auto it = sessions_.find(key);
    if (it != sessions_.end()) {
      SSL_SESSION_free(it->second);
      it->second = session;
      return;
    }
    // More hosts than a terminal has: start afresh rather than track ages.
    if (sessions_.size() >= kMaxSessions) drop_sessions_locked([](const SessionKey&) { return true; });
    sessions_.emplace(key, session);
  }

  void drop(const SessionKey& key) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = sessions_.find(key);
    if (it == sessions_.end()) return;
    SSL_SESSION_free(it->second);
    sessions_.erase(it);
  }

  void clear() {
    std::lock_guard<std::mutex> lock(mu_);
    drop_sessions_locked([](const SessionKey&) { return true; });
    for (auto& [file, c] : contexts_) SSL_CTX_free(c.ctx);
    contexts_.clear();
  }

  unsigned built() {
    std::lock_guard<std::mutex> lock(mu_);
    return built_;
  }

 private:
  struct Context {
    std::string pem;
    SSL_CTX* ctx;
  };

  static SSL_CTX* build(const std::string& pem) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (ctx == nullptr) return nullptr;
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    // The client keeps its sessions itself (above), per host.
    SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
    SSL_CTX_sess_set_new_cb(ctx, on_new_session);
    if (SSL_CTX_set1_groups_list(ctx, kGroups) != 1 || !load_ca_pem(SSL_CTX_get_cert_store(ctx), pem)) {
      SSL_CTX_free(ctx);
      return nullptr;
    }
    return ctx;
  }

  template <typename Pred>
  void drop_sessions_locked(Pred pred) {
    for (auto it = sessions_.begin(); it != sessions_.end();) {
      if (pred(it->first)) {
        SSL_SESSION_free(it->second);
        it = sessions_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::mutex mu_;
  std::map<std::string, Context> contexts_;
  std::map<SessionKey, SSL_SESSION*> sessions_;
  unsigned built_ = 0;
};

// Never destroyed: OpenSSL may already be cleaned up when static objects go.
ClientCache& cache() {
  static ClientCache* c = new ClientCache;
  return *c;
}

class TlsStream final : public Stream {
 public:
  TlsStream(Fd fd, SessionKey key) : fd_(std::move(fd)), key_(std::move(key)) { bio_.fd = fd_.get(); }

  ~TlsStream() override {
    if (ssl_ != nullptr) SSL_free(ssl_);  // frees the BIO too
    if (ctx_ != nullptr) SSL_CTX_free(ctx_);
    if (pending_ != nullptr) SSL_SESSION_free(pending_);
  }

  TlsError open(Clock::time_point deadline) {
    TlsError e = handshake(deadline);
    if (e != TlsError::none) {
      cache().drop(key_);  // whatever failed, the next connect starts with a full handshake
    } else {
      verified_ = true;
      if (pending_ != nullptr) cache().keep(key_, std::exchange(pending_, nullptr), ctx_);
    }
    return e;
  }

  // A session the server has made resumable (OpenSSL's new-session callback:
  // the reference is ours). Kept for the next connect once this connection's
  // certificate has been verified; until then held aside.
  void take_session(SSL_SESSION* session) {
    if (verified_) {
      cache().keep(key_, session, ctx_);
      return;
    }
    if (pending_ != nullptr) SSL_SESSION_free(pending_);
    pending_ = session;
  }

  int fd() const override { return fd_.get(); }

  void shutdown() override {
    // After a fatal error OpenSSL must not be asked to shut down: just close.
    if (ssl_ == nullptr || broken_) return;
    ERR_clear_error();
    SSL_shutdown(ssl_);  // one non-blocking try: sends close_notify when it can
    ERR_clear_error();
  }

 private:
  TlsError handshake(Clock::time_point deadline) {
    ERR_clear_error();
    const std::string& host = key_.host;
    const BIO_METHOD* method = socket_bio_method();
    if (method == nullptr) return TlsError::setup;
    std::string pem;
    if (!read_ca_file(key_.ca_file, pem) || (ctx_ = cache().context(key_.ca_file, pem)) == nullptr) {
      std::fprintf(stderr, "comms: no CA certificate in %s\n", key_.ca_file.c_str());
      return TlsError::setup;
    }
    ssl_ = SSL_new(ctx_);
    if (ssl_ == nullptr) return TlsError::setup;
    SSL_set_app_data(ssl_, this);
    BIO* bio = BIO_new(method);
    if (bio == nullptr) return TlsError::setup;
    BIO_set_data(bio, &bio_);
    SSL_set_bio(ssl_, bio, bio);

    bool host_ok;
    if (is_ip_address(host)) {
      host_ok = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), host.c_str()) == 1;
    } else {
      SSL_set_hostflags(ssl_, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
      host_ok = SSL_set1_host(ssl_, host.c_str()) == 1 && SSL_set_tlsext_host_name(ssl_, host.c_str()) == 1;
    }
    if (!host_ok) return TlsError::setup;
    if (SSL_SESSION* kept = cache().session(key_)) {
      SSL_set_session(ssl_, kept);  // takes its own reference
      SSL_SESSION_free(kept);
    }

    SSL_set_connect_state(ssl_);
    for (;;) {
      ERR_clear_error();
      int r = SSL_do_handshake(ssl_);
      if (r == 1) break;
      int e = SSL_get_error(ssl_, r);
      if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
        if (!wait_fd(fd_.get(), e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline)) return TlsError::timeout;
        continue;
      }
      long v = SSL_get_verify_result(ssl_);
      std::fprintf(stderr, "comms: TLS handshake with %s failed: %s\n", host.c_str(),
                   v != X509_V_OK ? X509_verify_cert_error_string(v) : openssl_error_text().c_str());
      return TlsError::handshake;
    }
    // SSL_VERIFY_PEER already fails the handshake on a bad chain or name; a
    // server that sent no certificate at all is refused here as well. A resumed
    // session carries the certificate and the result of its full handshake.
    X509* peer = SSL_get1_peer_certificate(ssl_);
    bool verified = peer != nullptr && SSL_get_verify_result(ssl_) == X509_V_OK;
    X509_free(peer);
    return verified ? TlsError::none : TlsError::handshake;
  }

 protected:
  Io read_some(uint8_t* buf, size_t n, Clock::time_point deadline, size_t& done) override {
    done = 0;
    for (;;) {
      ERR_clear_error();
      int r = SSL_read(ssl_, buf, static_cast<int>(std::min<size_t>(n, INT_MAX)));
      if (r > 0) {
        done = static_cast<size_t>(r);
        return Io::ok;
      }
      int e = SSL_get_error(ssl_, r);
      if (e == SSL_ERROR_ZERO_RETURN) return Io::closed;
      if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
        broken_ = true;
        return Io::failed;
      }
      if (!wait_fd(fd_.get(), e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline)) return Io::timeout;
    }
  }

  Io write_some(const uint8_t* buf, size_t n, Clock::time_point deadline, size_t& done) override {
    done = 0;
    for (;;) {
      ERR_clear_error();
      int r = SSL_write(ssl_, buf, static_cast<int>(std::min<size_t>(n, INT_MAX)));
      if (r > 0) {
        done = static_cast<size_t>(r);
        return Io::ok;
      }
      int e = SSL_get_error(ssl_, r);
      if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
        broken_ = true;
        return Io::failed;
      }
      if (!wait_fd(fd_.get(), e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline)) {
        broken_ = true;  // a record left half-written cannot be ended cleanly
        return Io::timeout;
      }
    }
  }

  uint64_t wire_bytes_written() const override { return bio_.written; }

 private:
  Fd fd_;
  SessionKey key_;
  SocketBioState bio_;
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
  SSL_SESSION* pending_ = nullptr;  // made before this connection was verified
  bool verified_ = false;           // the handshake and its checks passed
  bool broken_ = false;             // a fatal TLS or socket error happened
};

int on_new_session(SSL* ssl, SSL_SESSION* session) {
  auto* stream = static_cast<TlsStream*>(SSL_get_app_data(ssl));
  if (stream == nullptr) return 0;  // OpenSSL frees it
  stream->take_session(session);
  return 1;
}

}  // namespace

std::unique_ptr<Stream> make_tls_stream(Fd fd, const std::string& ca_file, const std::string& host, uint16_t port,
                                        Clock::time_point deadline, TlsError& error) {
  auto stream = std::make_unique<TlsStream>(std::move(fd), SessionKey{host, port, ca_file});
  error = stream->open(deadline);
  if (error != TlsError::none) return nullptr;
  return stream;
}

void forget_tls_state() { cache().clear(); }

unsigned tls_contexts_built() { return cache().built(); }

}  // namespace pc::comms
