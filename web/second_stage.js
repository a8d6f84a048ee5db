// The second stage of the game's package: PROGRAM-2.data holds every asset that the start of the
// game does not read (web/file_list.mjs --first-stage). main() runs with the first stage alone;
// this script fetches the second once main() has begun (the first stage, the wasm and the script
// have the link to themselves until then), puts its files in place (pictures decoded, as in the
// first stage) and then lets the player in.
//
// Until it is in, the game gets no input: a press, a touch or a key is held back and the page's
// loading bar shows how far the second stage has come, so a page that needs a file of it is never
// opened before the file is there (the start itself, up to the first level under the calendar,
// needs none: the browser test test_stages holds the second stage back and checks it). Once the
// stage is in, the bar goes and the next press goes to the game as usual.
//
// unparkSecondStage (written before this script by file_list.mjs) is the package's file list:
// { files: [{ filename, start, end }], folders, remote_package_size, package_uuid: the file's name }.
// Module.secondStage shows the state to the page and the tests: { state: 'waiting' | 'loading' |
// 'ready' | 'failed', loaded, total }.
(function () {
  var stage = unparkSecondStage;
  var status = { 'state': 'waiting', 'loaded': 0, 'total': stage['remote_package_size'] };
  Module['secondStage'] = status;
  var holding = false;  // a press came while waiting: the loading bar is up
  var attempts = 0;

  function show() {
    if (Module['waitingForAssets']) Module['waitingForAssets'](holding && status['state'] !== 'ready', status['loaded'] / status['total']);
  }

  // Input is held back in the capture phase on the window, before the canvas (or the window's
  // own key listeners) see it.
  var PRESSES = ['mousedown', 'touchstart', 'pointerdown', 'keydown', 'wheel'];
  var OTHERS = ['mouseup', 'mousemove', 'touchmove', 'touchend', 'touchcancel', 'pointerup', 'pointermove', 'keyup'];
  // What the game listens to: the canvas, the text field, the page itself (keys, the back key's
  // Escape). A page overlay over the game (a stand-in advert, the page's own buttons) keeps its
  // input.
  function forTheGame(target) {
    if (!target || target.nodeType !== 1) return true;  // the window, the document
    return target === Module['canvas'] || target.tagName === 'INPUT' || target === document.body ||
           target === document.documentElement;
  }
  function hold(event) {
    if (status['state'] === 'ready' || !forTheGame(event.target)) return;
    if (PRESSES.indexOf(event.type) >= 0 && !holding) {
      holding = true;
      show();
    }
    event.stopImmediatePropagation();
    if (event.cancelable) event.preventDefault();
  }
  PRESSES.concat(OTHERS).forEach(function (type) {
    window.addEventListener(type, hold, { capture: true, passive: false });
  });

  function ready() {
    status['state'] = 'ready';
    PRESSES.concat(OTHERS).forEach(function (type) {
      window.removeEventListener(type, hold, { capture: true });
    });
    show();
    console.log('[assets] the second stage is in: ' + stage['files'].length + ' files');
  }

  function put(bytes) {
    stage['folders'].forEach(function (folder) {
      Module['FS_createPath']('/', folder.substring(1), true, true);
    });
    var pictures = [];
    stage['files'].forEach(function (file) {
      var made = Module['FS_createDataFile'](file['filename'], null, bytes.subarray(file['start'], file['end']), true, true, true);
      // A picture is decoded first: its promise says when it is in place.
      if (made && typeof made.then === 'function') pictures.push(made);
    });
    Promise.all(pictures).then(ready, function (e) {
      status['state'] = 'failed';
      abort('the second stage: ' + e);
    });
  }

  function load() {
    status['state'] = 'loading';
    attempts++;
    var xhr = new XMLHttpRequest();
    xhr.open('GET', stage['package_uuid'], true);
    xhr.responseType = 'arraybuffer';
    xhr.onprogress = function (event) {
      status['loaded'] = event.loaded;
      if (event.total) status['total'] = event.total;
      show();
    };
    xhr.onload = function () {
      if ((xhr.status === 200 || xhr.status === 304) && xhr.response && xhr.response.byteLength === stage['remote_package_size']) {
        status['loaded'] = status['total'];
        show();
        put(new Uint8Array(xhr.response));
      } else {
        retry('answer ' + xhr.status);
      }
    };
    xhr.onerror = function () { retry('no answer'); };
    xhr.send(null);
  }

  // A link that drops is asked again, a little later each time; the page keeps waiting meanwhile.
  function retry(why) {
    console.warn('[assets] warning: the second stage failed (' + why + '), asking again');
    status['state'] = 'waiting';
    setTimeout(load, Math.min(30, attempts * 2) * 1000);
  }

  if (!Module['postRun']) Module['postRun'] = [];
  Module['postRun'].push(load);
})();
