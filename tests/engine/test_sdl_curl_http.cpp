// The native HTTP client against real servers on 127.0.0.1, one plain and one speaking TLS with a
// certificate of the test's own authority (made here, trusted by this client only): an https
// request never continues over http, timeouts that are not times are replaced, and the log shows
// neither secrets nor line breaks of an address.

#include "engine/platform/sdl/curl_http.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_dir.h"

using namespace engine;

namespace {

/// A self-signed certificate for 127.0.0.1 with its key, written as PEM for the client to trust,
/// and a TLS server context that presents it.
class TestAuthority {
 public:
  TestAuthority() {
    key_ = EVP_EC_gen("P-256");
    cert_ = X509_new();
    X509_set_version(cert_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert_, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert_, cert_, nullptr, nullptr, 0);
    for (const auto& [nid, value] :
         {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
      X509_add_ext(cert_, ext, -1);
      X509_EXTENSION_free(ext);
    }
    X509_sign(cert_, key_, EVP_sha256());
    if (FILE* f = std::fopen(pem_.c_str(), "w")) {
      PEM_write_X509(f, cert_);
      std::fclose(f);
    }
    server_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(server_, cert_);
    SSL_CTX_use_PrivateKey(server_, key_);
  }
  ~TestAuthority() {
    SSL_CTX_free(server_);
    X509_free(cert_);
    EVP_PKEY_free(key_);
  }
  TestAuthority(const TestAuthority&) = delete;
  TestAuthority& operator=(const TestAuthority&) = delete;

  /// The certificate as a PEM file.
  const std::string& Pem() const { return pem_; }
  SSL_CTX* ServerContext() const { return server_; }

 private:
  TempDir dir_{"unpark-tls"};
  std::string pem_ = dir_ / "authority.pem";
  EVP_PKEY* key_ = nullptr;
  X509* cert_ = nullptr;
  SSL_CTX* server_ = nullptr;
};

/// A TLS session over a connection of the https server, with the authority's certificate.
class TlsStream : public LoopbackServer::Stream {
 public:
  TlsStream(SSL_CTX* context, int fd) : ssl_(SSL_new(context)) {
    SSL_set_fd(ssl_, fd);
    SSL_set_accept_state(ssl_);
  }
  ~TlsStream() override {
    SSL_shutdown(ssl_);
    SSL_free(ssl_);
  }
  TlsStream(const TlsStream&) = delete;
  TlsStream& operator=(const TlsStream&) = delete;

  bool Read(std::string& in) override {
    char buffer[4096];
    for (;;) {
      const int n = SSL_read(ssl_, buffer, sizeof(buffer));
      if (n <= 0) return Retry(n);
      in.append(buffer, static_cast<size_t>(n));
    }
  }
  long Write(const std::string& out) override {
    const int sent = SSL_write(ssl_, out.data(), static_cast<int>(out.size()));
    return sent > 0 ? sent : Retry(sent) ? 0 : -1;
  }

 private:
  // Whether the session only waits for the socket (after a call that returned result).
  bool Retry(int result) const {
    const int error = SSL_get_error(ssl_, result);
    ERR_clear_error();
    return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE;
  }

  SSL* ssl_;
};

/// The https server: the loopback server speaking TLS with context's certificate.
LoopbackServer TlsServer(SSL_CTX* context) {
  return LoopbackServer([context](int fd) { return std::make_unique<TlsStream>(context, fd); }, "https");
}

/// What one request should end as.
struct Expected {
  int status;
  std::string error;
  std::string body;
};

/// Sends every request on client, serves both servers until all have answered, and checks each.
struct Exchange {
  CurlHttp& client;
  std::vector<LoopbackServer*> servers;
  std::vector<std::pair<HttpRequest, Expected>> requests;

  void Run() {
    std::vector<std::optional<HttpResponse>> answers(requests.size());
    for (size_t i = 0; i < requests.size(); ++i)
      client.Get(requests[i].first, [&answers, i](const HttpResponse& r) { answers[i] = r; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (client.Pending() > 0 && std::chrono::steady_clock::now() < deadline) {
      client.Poll();
      for (LoopbackServer* s : servers) s->Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (size_t i = 0; i < requests.size(); ++i) {
      const Expected& e = requests[i].second;
      SCOPED_TRACE(requests[i].first.url);
      ASSERT_TRUE(answers[i]) << "no answer";
      EXPECT_EQ(answers[i]->error, e.error);
      EXPECT_EQ(answers[i]->status, e.status);
      EXPECT_EQ(answers[i]->body, e.body);
    }
  }
};

HttpRequest Get(const std::string& url, float timeout = 20.0f) {
  HttpRequest request;
  request.url = url;
  request.connectTimeout = timeout;
  request.totalTimeout = timeout;
  return request;
}

class CurlHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (LoopbackServer* server : {&plain_, &secure_}) server->Route("/ok", "200 OK", "hello");
    SetLogQuiet(true);
    SetLogSink([this](LogLevel, std::string_view tag, std::string_view message) {
      log_.push_back("[" + std::string(tag) + "] " + std::string(message));
    });
  }
  void TearDown() override {
    SetLogSink({});
    SetLogQuiet(false);
  }
  std::string Log() const {
    std::string all;
    for (const std::string& line : log_) all += line + "\n";
    return all;
  }

  std::vector<std::string> log_;
  TestAuthority authority_;
  LoopbackServer plain_;
  LoopbackServer secure_ = TlsServer(authority_.ServerContext());
};

TEST_F(CurlHttpTest, AnHttpsRequestNeverContinuesOverHttp) {
  plain_.Redirect("/up", secure_.Url("/ok"));
  secure_.Redirect("/down", plain_.Url("/ok"));
  secure_.Redirect("/across", secure_.Url("/ok"));
  secure_.Redirect("/down-then-up", plain_.Url("/up"));
  CurlHttp client(authority_.Pem());
  Exchange{client,
           {&plain_, &secure_},
           {
               {Get(secure_.Url("/ok")), {200, "", "hello"}},
               {Get(secure_.Url("/across")), {200, "", "hello"}},
               {Get(plain_.Url("/up")), {200, "", "hello"}},
               {Get(secure_.Url("/down")), {302, "downgrade", ""}},
               {Get(secure_.Url("/down-then-up")), {302, "downgrade", ""}},
           }}
      .Run();
  EXPECT_EQ(plain_.Requests("/ok"), 0) << "the downgraded request went out in the clear";
  EXPECT_EQ(plain_.Requests("/up"), 1) << "only the http request itself came in the clear";
  EXPECT_NE(Log().find("downgrade"), std::string::npos) << Log();
}

TEST_F(CurlHttpTest, PeersAreVerifiedAgainstTheTrustedAuthoritiesOnly) {
  // The system's authorities do not know the test's own: the same server is refused.
  CurlHttp client;
  Exchange{client, {&secure_}, {{Get(secure_.Url("/ok")), {0, "tls", ""}}}}.Run();
  EXPECT_EQ(secure_.Requests("/ok"), 0);
}

TEST_F(CurlHttpTest, TimeoutsThatAreNotTimesTakeTheDefault) {
  // Each of these once became a limit of 1 ms, which no answer meets.
  constexpr float kInf = std::numeric_limits<float>::infinity();
  CurlHttp client;
  Exchange exchange{client, {&plain_}, {}};
  for (const float t : {std::numeric_limits<float>::quiet_NaN(), kInf, -kInf, -1.0f, 0.0f, 1e30f})
    exchange.requests.push_back({Get(plain_.Url("/ok"), t), {200, "", "hello"}});
  exchange.Run();
  EXPECT_NE(Log().find("a timeout of nan s is out of range, 3 s is used"), std::string::npos) << Log();
  EXPECT_NE(Log().find("a timeout of 1e+30 s is out of range, 60 s is used"), std::string::npos) << Log();
}

TEST_F(CurlHttpTest, LogLinesHoldNoSecretsAndNoLineBreaks) {
  const std::string plain = plain_.HostPort();
  secure_.Redirect("/down", plain_.Url("/ok"));
  CurlHttp client(authority_.Pem());
  Exchange{client,
           {&plain_, &secure_},
           {
               {Get("https://user:s3cret@" + secure_.HostPort() + "/down?token=s3cret"), {302, "downgrade", ""}},
               {Get("http://" + plain + "/a\r\n[http] forged line"), {0, "address", ""}},
               {Get("ftp://user:s3cret@" + plain + "/\r\n"), {0, "protocol", ""}},
               {Get("http://user:s3cret@127.0.0.1:1/"), {0, "network", ""}},
           }}
      .Run();
  EXPECT_EQ(plain_.Requests("/a"), 0) << "an address with a line break was sent";
  ASSERT_GE(log_.size(), 4u) << Log();
  for (const std::string& line : log_) {
    EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  }
  EXPECT_NE(Log().find("[http] refused (not a valid address): http://" + plain + "/a%0D%0A[http]%20forged%20line"),
            std::string::npos)
      << Log();
}

}  // namespace
