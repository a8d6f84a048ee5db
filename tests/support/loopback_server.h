#pragma once
// A one-thread HTTP server on 127.0.0.1 for tests of the network clients. Its sockets do not
// block and it does nothing on its own: the test calls Poll between the client's polls (or
// frames), so no thread races the client. Each path has a canned answer:
//
//   LoopbackServer server;
//   server.Route("/ok", "200 OK", "hello");          // status line and body
//   server.Redirect("/old", "/ok");                  // a 302 to another address
//   server.Route("/raw", "HTTP/1.1 200 OK\r\n...");  // or the bytes of the whole answer
//   server.Hold("/slow");                            // no answer (the peer waits) until routed
//   ... client.Get(server.Url("/ok")) ... server.Poll() ...
//   EXPECT_EQ(server.Requests("/ok"), 1);
//
// Any other path gets a 404. A request that is not a GET is closed unanswered once its head has
// come, unless AnswerOtherProtocols says what such a peer gets. Every answer closes its
// connection. A test's own Stream (a TLS session over the socket) makes it an https server.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

class LoopbackServer {
 public:
  /// How a connection's bytes come and go.
  class Stream {
   public:
    virtual ~Stream() = default;
    /// Appends whatever has come to in; false once the peer has gone or the stream has failed.
    virtual bool Read(std::string& in) = 0;
    /// Sends from the front of out: the bytes taken, 0 when the socket would block, -1 when the
    /// stream has failed.
    virtual long Write(const std::string& out) = 0;
  };
  /// Makes the stream of a connection just accepted on socket fd (which the server closes after
  /// the stream is gone).
  using StreamMaker = std::function<std::unique_ptr<Stream>(int fd)>;

  /// A plain http server.
  LoopbackServer();
  /// A server whose connections speak through streams (a TLS session); its addresses use scheme.
  LoopbackServer(StreamMaker streams, std::string scheme);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  /// A port on 127.0.0.1 where nothing listens (one a server has just let go).
  static int ClosedPort();

  int Port() const { return port_; }
  /// "127.0.0.1:port".
  std::string HostPort() const { return "127.0.0.1:" + std::to_string(port_); }
  /// The address of path on this server ("http://127.0.0.1:port/path").
  std::string Url(const std::string& path) const { return scheme_ + "://" + HostPort() + path; }

  /// GET path (its query aside) answers with these bytes.
  void Route(const std::string& path, std::string answer);
  /// GET path answers with this status line ("200 OK") and body, of a declared length, with any
  /// further header lines ("Content-Type: application/json\r\n").
  void Route(const std::string& path, const std::string& status, const std::string& body,
             const std::string& headers = "");
  /// GET path is redirected (302) to the address to.
  void Redirect(const std::string& path, const std::string& to);
  /// GET path gets no answer: its peer is kept waiting, its request asked again at each poll,
  /// until Route gives it one.
  void Hold(const std::string& path);
  /// A peer whose first bytes are not a GET (a TLS hello) gets these bytes at once, then is
  /// closed (by default it is closed unanswered once its head has come, which a hello's never does).
  void AnswerOtherProtocols(std::string bytes) { otherProtocols_ = std::move(bytes); }

  /// Answered GET requests for path, and for all paths.
  int Requests(const std::string& path) const;
  int Requests() const;

  /// Accepts who has come, reads what has come and answers what it can.
  void Poll();

 private:
  struct Connection {
    std::unique_ptr<Stream> stream;
    std::string in, out;
    bool answered = false;
  };

  // False when the connection is done with.
  bool Serve(Connection& c);

  StreamMaker streams_;
  std::string scheme_;
  int listener_ = -1;
  int port_ = 0;
  std::map<std::string, std::string> answers_;
  std::set<std::string> held_;
  std::optional<std::string> otherProtocols_;
  std::map<std::string, int> requests_;
  std::map<int, Connection> connections_;
};
