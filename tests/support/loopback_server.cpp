/*
 * Runs a small HTTP server one step at a time from the caller's thread. The constructor opens a
 * listening socket on a loopback port the system picks, and Poll then accepts waiting peers and
 * gives each open connection one turn in Serve. A turn reads what has come, picks an answer once
 * the request head is complete, and sends as much as the socket takes. Input, unsent output and
 * the answered flag stay in the connection between turns, so a request or an answer may span
 * several polls.
 */
#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

class PlainStream : public LoopbackServer::Stream {
 public:
  explicit PlainStream(int fd) : fd_(fd) {}

  // Drains the socket until it would block, which is the only ending that returns true. A peer's
  // close (recv gives 0) returns false, yet bytes read before it are already in the buffer.
  bool Read(std::string& in) override {
    char buffer[4096];
    for (;;) {
      const ssize_t n = recv(fd_, buffer, sizeof(buffer), 0);
      if (n > 0) {
        in.append(buffer, static_cast<size_t>(n));
        continue;
      }
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }

  long Write(const std::string& out) override {
    // Without MSG_NOSIGNAL, sending to a peer that has gone could raise SIGPIPE and end the whole
    // process.
    const ssize_t sent = send(fd_, out.data(), out.size(), MSG_NOSIGNAL);
    if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    return static_cast<long>(sent);
  }

 private:
  int fd_;
};

// Whether what has come so far may still be the start of a GET request.
bool MayBeGet(const std::string& in) {
  static const std::string kGet = "GET ";
  const size_t n = std::min(in.size(), kGet.size());
  return in.compare(0, n, kGet, 0, n) == 0;
}

}  // namespace

LoopbackServer::LoopbackServer() : LoopbackServer([](int fd) { return std::make_unique<PlainStream>(fd); }, "http") {}

LoopbackServer::LoopbackServer(StreamMaker streams, std::string scheme)
    : streams_(std::move(streams)), scheme_(std::move(scheme)) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  const int yes = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still 0 here, so the system chooses a free one; getsockname below reads it back.
  bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  listen(listener_, 16);
  socklen_t len = sizeof(addr);
  getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  fcntl(listener_, F_SETFL, O_NONBLOCK);
}

LoopbackServer::~LoopbackServer() {
  for (auto& [fd, c] : connections_) {
    // The stream goes first, while the descriptor it works on is still open.
    c.stream.reset();
    close(fd);
  }
  close(listener_);
}

int LoopbackServer::ClosedPort() {
  const LoopbackServer probe;
  return probe.Port();  // nothing listens there once probe is gone
}

void LoopbackServer::Route(const std::string& path, std::string answer) {
  answers_[path] = std::move(answer);
  // Route and Hold each undo the other, so a path is never both answered and held.
  held_.erase(path);
}

void LoopbackServer::Route(const std::string& path, const std::string& status, const std::string& body,
                           const std::string& headers) {
  Route(path, "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body);
}

void LoopbackServer::Redirect(const std::string& path, const std::string& to) {
  Route(path, "HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
}

void LoopbackServer::Hold(const std::string& path) {
  answers_.erase(path);
  held_.insert(path);
}

int LoopbackServer::Requests(const std::string& path) const {
  const auto it = requests_.find(path);
  return it == requests_.end() ? 0 : it->second;
}

int LoopbackServer::Requests() const {
  int all = 0;
  for (const auto& [path, n] : requests_) all += n;
  return all;
}

void LoopbackServer::Poll() {
  for (int fd; (fd = accept(listener_, nullptr, nullptr)) >= 0;) {
    fcntl(fd, F_SETFL, O_NONBLOCK);
    connections_[fd].stream = streams_(fd);
  }
  for (auto it = connections_.begin(); it != connections_.end();) {
    if (Serve(it->second)) {
      ++it;
    } else {
      it->second.stream.reset();
      close(it->first);
      it = connections_.erase(it);
    }
  }
}

bool LoopbackServer::Serve(Connection& c) {
  const bool open = c.stream->Read(c.in);
  if (!c.answered && otherProtocols_ && !c.in.empty() && !MayBeGet(c.in)) {
    c.out = *otherProtocols_;
    c.answered = true;
  }
  if (!c.answered && c.in.find("\r\n\r\n") != std::string::npos) {
    if (!MayBeGet(c.in)) return false;
    // "GET /ok?x=1 HTTP/1.1" stops at the '?' at index 7, giving the 3 characters "/ok".
    const std::string path = c.in.substr(4, c.in.find_first_of(" ?", 4) - 4);
    if (held_.count(path)) return open;  // asked again at the next poll
    const auto it = answers_.find(path);
    c.out = it != answers_.end() ? it->second : "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
    c.answered = true;
    ++requests_[path];
  }
  if (!c.answered) return open;
  const long sent = c.stream->Write(c.out);
  if (sent < 0) return false;
  // A partial send keeps the rest for the next poll; once nothing is left, false makes Poll close
  // the connection.
  c.out.erase(0, static_cast<size_t>(sent));
  return !c.out.empty();
}
