// TLS side of the host link (OpenSSL): a client stream over a connected socket,
// with the server certificate verified against a CA file and the host checked.
//
// The socket is driven through a small BIO of our own instead of OpenSSL's
// socket BIO: it sends with MSG_NOSIGNAL, so a host that has gone away makes an
// error result rather than SIGPIPE, and it counts the bytes that reached the
// socket, which tells "nothing sent" apart from "partly sent".
#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>

#include "comms_stream.h"

namespace pc::comms {

namespace {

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

class TlsStream final : public Stream {
 public:
  explicit TlsStream(Fd fd) : fd_(std::move(fd)) { bio_.fd = fd_.get(); }

  ~TlsStream() override {
    if (ssl_ != nullptr) SSL_free(ssl_);  // frees the BIO too
    if (ctx_ != nullptr) SSL_CTX_free(ctx_);
  }

  TlsError open(const std::string& ca_file, const std::string& host, Clock::time_point deadline) {
    ERR_clear_error();
    const BIO_METHOD* method = socket_bio_method();
    ctx_ = SSL_CTX_new(TLS_client_method());
    if (method == nullptr || ctx_ == nullptr) return TlsError::setup;
    SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
    if (SSL_CTX_load_verify_locations(ctx_, ca_file.c_str(), nullptr) != 1) {
      std::fprintf(stderr, "comms: no CA certificate in %s\n", ca_file.c_str());
      return TlsError::setup;
    }
    ssl_ = SSL_new(ctx_);
    if (ssl_ == nullptr) return TlsError::setup;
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
    // server that sent no certificate at all is refused here as well.
    X509* peer = SSL_get1_peer_certificate(ssl_);
    bool verified = peer != nullptr && SSL_get_verify_result(ssl_) == X509_V_OK;
    X509_free(peer);
    return verified ? TlsError::none : TlsError::handshake;
  }

  int fd() const override { return fd_.get(); }

  void shutdown() override {
    // After a fatal error OpenSSL must not be asked to shut down: just close.
    if (ssl_ == nullptr || broken_) return;
    ERR_clear_error();
    SSL_shutdown(ssl_);  // one non-blocking try: sends close_notify when it can
    ERR_clear_error();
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
  SocketBioState bio_;
  SSL_CTX* ctx_ = nullptr;
  SSL* ssl_ = nullptr;
  bool broken_ = false;  // a fatal TLS or socket error happened
};

}  // namespace

std::unique_ptr<Stream> make_tls_stream(Fd fd, const std::string& ca_file, const std::string& host,
                                        Clock::time_point deadline, TlsError& error) {
  auto stream = std::make_unique<TlsStream>(std::move(fd));
  error = stream->open(ca_file, host, deadline);
  if (error != TlsError::none) return nullptr;
  return stream;
}

}  // namespace pc::comms
