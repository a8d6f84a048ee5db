// A sample host for development: what an application around the game would install in the page.
// The page loads it only when opened with ?host=1; without it the game runs with no host.
//
// The game calls window.unparkHost[method](...args) with strings, ints and bools. This host logs
// each call, keeps it in unparkHost.calls, and answers every method by echoing its arguments:
// Module.hostAnswer(method, JSON.stringify(args)), after a short delay as a real host would.
// Replace `answer` to try particular answers.
(function () {
  var calls = [];
  function answer(method, args) {
    setTimeout(function () { Module.hostAnswer(method, JSON.stringify(args)); }, 50);
  }
  var methods = { calls: calls, answer: answer };
  window.unparkHost = new Proxy(methods, {
    get: function (target, name) {
      if (typeof name !== 'string' || Object.prototype.hasOwnProperty.call(target, name)) return target[name];
      return function () {
        var args = Array.prototype.slice.call(arguments);
        calls.push({ method: name, args: args });
        console.log('[page host] ' + name + '(' + args.map(function (a) { return JSON.stringify(a); }).join(', ') + ')');
        target.answer(name, args);
      };
    },
  });
})();
