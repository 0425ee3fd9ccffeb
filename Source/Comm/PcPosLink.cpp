// The TCP link of the cash-register connection. Two threads serve it while it
// runs: the accepting thread keeps the first client that connects while none
// is held and closes the others; the reading thread moves what the client sends
// into a receive buffer of PCPOS_RX_CAPACITY bytes and stops reading while it
// is full. Both sleep in poll() with a wake-up descriptor that PcPosTcpStop
// signals, so stopping is prompt and both threads are joined before the sockets
// are closed.
//
// Locks: the server lock serialises start and stop; the client lock guards the
// client socket, and a write to the client is made under it, so the descriptor
// cannot be closed (and reused for another file) while it is written; the
// buffer lock guards the receive buffer. Order: buffer, then client.
#include "PcPosLink.h"

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "config.h"

namespace {

// A client that does not take what the terminal writes holds a write (and the
// client lock) for at most this long.
const int kSendTimeoutMs = 2000;
// Accepting and reading wait at most this long before looking at the running
// flag again, in case a wake-up was missed.
const int kAcceptPassMs = 500;
const int kReadPassMs = 100;
// Bytes read from the client at a time.
const int kReadChunk = 200;

pthread_mutex_t g_ServerLock = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t g_ClientLock = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t g_BufferLock = PTHREAD_MUTEX_INITIALIZER;
// Signalled (under the buffer lock) when the buffer gets room or the link stops.
pthread_cond_t g_BufferRoom = PTHREAD_COND_INITIALIZER;
pthread_once_t g_SigPipeOnce = PTHREAD_ONCE_INIT;

// Listening and client sockets (-1 none), the running flag and the bytes
// received from the register.
int g_ServerSocket = -1;
int g_ClientSocket = -1;
std::atomic<int> g_Running(0);
std::vector<unsigned char> g_RxBuffer;

// Threads of a started link and the descriptor that wakes them (server lock).
pthread_t g_AcceptThread;
pthread_t g_ReadThread;
int g_ThreadsStarted = 0;
int g_WakeFd = -1;

void IgnoreSigPipeOnce(void) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = SIG_IGN;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  sigaction(SIGPIPE, &sa, NULL);
}

// Waits up to ms for fd to become readable or the wake-up: 1 readable, 0 not
// (time-out or woken), -1 error on fd.
int WaitReadable(int fd, int wakeFd, int ms) {
  struct pollfd p[2];
  p[0].fd = fd;
  p[0].events = POLLIN;
  p[0].revents = 0;
  p[1].fd = wakeFd;
  p[1].events = POLLIN;
  p[1].revents = 0;
  int n = poll(p, fd >= 0 ? 2 : 1, ms);
  if (fd < 0) return 0;
  (void)n;
  if (p[1].revents) return 0;
  if (p[0].revents & POLLIN) return 1;
  if (p[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return -1;
  return 0;
}

// Sleeps up to ms or until woken (fd -1: only the wake-up).
void Pause(int wakeFd, int ms) {
  struct pollfd p;
  p.fd = wakeFd;
  p.events = POLLIN;
  p.revents = 0;
  poll(&p, 1, ms);
}

// Keeps a new connection as the client when none is held and it has no
// pending error; closes it otherwise.
void OfferClient(int fd) {
  int err = 0;
  socklen_t len = sizeof err;
  int ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
  pthread_mutex_lock(&g_ClientLock);
  if (ok && g_ClientSocket < 0 && g_Running.load()) {
    struct timeval tv;
    tv.tv_sec = kSendTimeoutMs / 1000;
    tv.tv_usec = (kSendTimeoutMs % 1000) * 1000;
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    g_ClientSocket = fd;
    fd = -1;
  }
  pthread_mutex_unlock(&g_ClientLock);
  if (fd >= 0) close(fd);
}

struct ThreadArgs {
  int listenFd;
  int wakeFd;
};
ThreadArgs g_Args;

void* tcp_server_listen(void* arg) {
  const ThreadArgs* a = (const ThreadArgs*)arg;
  while (g_Running.load()) {
    if (WaitReadable(a->listenFd, a->wakeFd, kAcceptPassMs) != 1) continue;
    int fd = accept4(a->listenFd, NULL, NULL, SOCK_CLOEXEC);
    if (fd >= 0) OfferClient(fd);
  }
  return NULL;
}

// Drops the client: its unread bytes go, its socket is closed.
void DropClient(int fd) {
  pthread_mutex_lock(&g_BufferLock);
  g_RxBuffer.clear();
  pthread_mutex_lock(&g_ClientLock);
  if (g_ClientSocket == fd) g_ClientSocket = -1;
  close(fd);
  pthread_mutex_unlock(&g_ClientLock);
  pthread_mutex_unlock(&g_BufferLock);
}

void* tcp_client_listen(void* arg) {
  const ThreadArgs* a = (const ThreadArgs*)arg;
  unsigned char chunk[kReadChunk];
  while (g_Running.load()) {
    pthread_mutex_lock(&g_ClientLock);
    int fd = g_ClientSocket;
    pthread_mutex_unlock(&g_ClientLock);
    if (fd < 0) {
      Pause(a->wakeFd, kReadPassMs);
      continue;
    }
    // Room first: while the buffer is full the client is not read.
    size_t room = 0;
    pthread_mutex_lock(&g_BufferLock);
    while (g_Running.load() && g_RxBuffer.size() >= PCPOS_RX_CAPACITY) {
      struct timespec until;
      clock_gettime(CLOCK_REALTIME, &until);
      until.tv_nsec += kReadPassMs * 1000000L;
      if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
      }
      pthread_cond_timedwait(&g_BufferRoom, &g_BufferLock, &until);
    }
    room = PCPOS_RX_CAPACITY - g_RxBuffer.size();
    pthread_mutex_unlock(&g_BufferLock);
    if (!g_Running.load()) break;
    int ready = WaitReadable(fd, a->wakeFd, kReadPassMs);
    if (ready == 0) continue;
    ssize_t n = ready > 0 ? recv(fd, chunk, room < sizeof chunk ? room : sizeof chunk, 0) : -1;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      DropClient(fd);
      continue;
    }
    pthread_mutex_lock(&g_BufferLock);
    g_RxBuffer.insert(g_RxBuffer.end(), chunk, chunk + n);
    pthread_mutex_unlock(&g_BufferLock);
  }
  return NULL;
}

// TERMINAL.PCPOSPORT as a port number, 0 when it is not 1-65535.
int ConfiguredPort(void) {
  char text[8];
  memset(text, 0, sizeof text);
  if (GetCfgData("TERMINAL.PCPOSPORT", text, 6) <= 0) return 0;
  int port = 0;
  for (int i = 0; text[i]; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    port = port * 10 + (text[i] - '0');
  }
  return port >= 1 && port <= 65535 ? port : 0;
}

}  // namespace

void IgnoreSigPipe(void) { pthread_once(&g_SigPipeOnce, IgnoreSigPipeOnce); }

void InitPcPosTcp(void) {
  // The locks are initialised statically; taking each once here orders the
  // start-up before any link thread uses them.
  pthread_mutex_lock(&g_ServerLock);
  g_ServerSocket = -1;
  g_Running = 0;
  pthread_mutex_unlock(&g_ServerLock);
  pthread_mutex_lock(&g_ClientLock);
  g_ClientSocket = -1;
  pthread_mutex_unlock(&g_ClientLock);
  IgnoreSigPipe();
  pthread_mutex_lock(&g_BufferLock);
  g_RxBuffer.clear();
  pthread_mutex_unlock(&g_BufferLock);
}

int PcPosTcpStart(void) {
  int port = ConfiguredPort();
  pthread_mutex_lock(&g_ServerLock);
  if (g_ServerSocket >= 0) {
    pthread_mutex_unlock(&g_ServerLock);
    return 0;
  }
  if (port == 0) {
    pthread_mutex_unlock(&g_ServerLock);
    return -2;
  }
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    pthread_mutex_unlock(&g_ServerLock);
    return -1;
  }
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  struct sockaddr_in addr;
  memset(&addr, 0, sizeof addr);
  addr.sin_family = AF_INET;
  addr.sin_port = htons((unsigned short)port);
  addr.sin_addr.s_addr = htonl(INADDR_ANY);
  int wake = -1;
  if (bind(fd, (struct sockaddr*)&addr, sizeof addr) != 0 || listen(fd, 1) != 0 ||
      (wake = eventfd(0, EFD_CLOEXEC)) < 0) {
    close(fd);
    g_ServerSocket = -1;
    pthread_mutex_unlock(&g_ServerLock);
    return -2;
  }
  g_ServerSocket = fd;
  g_WakeFd = wake;
  g_Running = 1;
  g_Args.listenFd = fd;
  g_Args.wakeFd = wake;
  int a = pthread_create(&g_AcceptThread, NULL, tcp_server_listen, &g_Args);
  int r = a == 0 ? pthread_create(&g_ReadThread, NULL, tcp_client_listen, &g_Args) : -1;
  if (r != 0) {
    g_Running = 0;
    uint64_t v = 1;
    ssize_t w = write(wake, &v, sizeof v);
    (void)w;
    if (a == 0) pthread_join(g_AcceptThread, NULL);
    close(fd);
    close(wake);
    g_ServerSocket = -1;
    g_WakeFd = -1;
    pthread_mutex_unlock(&g_ServerLock);
    return -1;
  }
  g_ThreadsStarted = 1;
  pthread_mutex_unlock(&g_ServerLock);
  return 0;
}

int PcPosTcpStop(void) {
  pthread_mutex_lock(&g_ServerLock);
  g_Running = 0;
  if (g_ThreadsStarted) {
    uint64_t v = 1;
    ssize_t w = write(g_WakeFd, &v, sizeof v);
    (void)w;
    pthread_mutex_lock(&g_BufferLock);
    pthread_cond_broadcast(&g_BufferRoom);
    pthread_mutex_unlock(&g_BufferLock);
    pthread_join(g_AcceptThread, NULL);
    pthread_join(g_ReadThread, NULL);
    g_ThreadsStarted = 0;
  }
  if (g_WakeFd >= 0) close(g_WakeFd);
  g_WakeFd = -1;
  if (g_ServerSocket >= 0) close(g_ServerSocket);
  g_ServerSocket = -1;
  pthread_mutex_lock(&g_BufferLock);
  pthread_mutex_lock(&g_ClientLock);
  if (g_ClientSocket >= 0) close(g_ClientSocket);
  g_ClientSocket = -1;
  pthread_mutex_unlock(&g_ClientLock);
  g_RxBuffer.clear();
  pthread_mutex_unlock(&g_BufferLock);
  pthread_mutex_unlock(&g_ServerLock);
  return 0;
}

int PcPosRxAvailable(void) {
  pthread_mutex_lock(&g_BufferLock);
  int n = (int)g_RxBuffer.size();
  pthread_mutex_unlock(&g_BufferLock);
  return n;
}

int IsPcPosClientConnected(void) {
  pthread_mutex_lock(&g_ClientLock);
  int held = g_ClientSocket >= 0;
  pthread_mutex_unlock(&g_ClientLock);
  return held ? 0 : -1;
}

int PcPosRxTake(unsigned char* dst, int capacity) {
  if (dst == NULL || capacity < 1) return 0;
  pthread_mutex_lock(&g_BufferLock);
  size_t n = g_RxBuffer.size() < (size_t)capacity ? g_RxBuffer.size() : (size_t)capacity;
  if (n > 0) {
    memcpy(dst, g_RxBuffer.data(), n);
    g_RxBuffer.erase(g_RxBuffer.begin(), g_RxBuffer.begin() + (long)n);
    pthread_cond_broadcast(&g_BufferRoom);
  }
  pthread_mutex_unlock(&g_BufferLock);
  return (int)n;
}

int TcpWriteBytes(const void* data, int length) {
  if (length < 0 || (data == NULL && length > 0)) return -1;
  pthread_mutex_lock(&g_ClientLock);
  int result = 0;
  if (g_ClientSocket >= 0) {
    ssize_t n = send(g_ClientSocket, data, (size_t)length, MSG_NOSIGNAL);
    result = n < 0 ? -1 : (int)n;
  }
  pthread_mutex_unlock(&g_ClientLock);
  return result;
}
