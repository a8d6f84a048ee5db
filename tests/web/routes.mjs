// Answers the test server gives besides the build's files: what the HTTP tests fetch.

const BIG = 200 * 1024;  // well past the 64 KiB default cap

export const testRoutes = {
  '/test/ok': (req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/plain', 'Access-Control-Allow-Origin': '*' });
    res.end('hello');
  },
  '/test/missing': (req, res) => {
    res.writeHead(404, { 'Content-Type': 'text/plain' });
    res.end('not here');
  },
  // The size is announced, so the client can stop at the first progress event.
  '/test/big': (req, res) => {
    res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': BIG });
    res.end(Buffer.alloc(BIG, 65));
  },
  // No announced size: only counting the bytes as they come can catch it.
  '/test/big-chunked': (req, res) => {
    res.writeHead(200, { 'Content-Type': 'application/octet-stream' });
    let sent = 0;
    const step = () => {
      if (sent >= BIG || res.destroyed) return res.end();
      res.write(Buffer.alloc(16 * 1024, 66));
      sent += 16 * 1024;
      setTimeout(step, 5);
    };
    step();
  },
  // Never answers: the client's timeout ends it.
  '/test/silent': (req, res) => {
    const timer = setTimeout(() => res.end('late'), 20000);
    req.on('close', () => clearTimeout(timer));
  },
};
