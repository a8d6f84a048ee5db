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
// stage is in, the bar goes, the first press held back (with its release) is played to the game,
// and input goes to the game as usual.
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
    remember(event);
    event.stopImmediatePropagation();
    if (event.cancelable) event.preventDefault();
  }

  // The first press held back, and its release, are played to the game once the stage is in:
  // the page the player asked for opens then.
  var KINDS = { 'mousedown': 'mouse', 'mouseup': 'mouse', 'touchstart': 'touch', 'touchend': 'touch',
                'keydown': 'key', 'keyup': 'key' };
  var FIELDS = {
    'mouse': ['clientX', 'clientY', 'screenX', 'screenY', 'button', 'buttons'],
    'key': ['key', 'code', 'keyCode', 'location'],
    'touch': [],
  };
  var replay = [];
  function remember(event) {
    var kind = KINDS[event.type];
    var press = /down|start/.test(event.type);
    if (!kind || (replay.length === 0) !== press || replay.length > 1 || (replay[0] && replay[0].kind !== kind)) return;
    var init = { 'bubbles': true, 'cancelable': true, 'ctrlKey': event.ctrlKey, 'shiftKey': event.shiftKey,
                 'altKey': event.altKey, 'metaKey': event.metaKey };
    FIELDS[kind].forEach(function (field) { init[field] = event[field]; });
    var touches = [];
    for (var i = 0; kind === 'touch' && i < event.changedTouches.length; i++) {
      var t = event.changedTouches[i];
      touches.push({ 'identifier': t.identifier, 'clientX': t.clientX, 'clientY': t.clientY, 'screenX': t.screenX,
                     'screenY': t.screenY, 'pageX': t.pageX, 'pageY': t.pageY });
    }
    replay.push({ kind: kind, type: event.type, target: event.target, init: init, touches: touches });
  }
  function play(held) {
    var target = held.target && held.target.isConnected !== false ? held.target : window;
    var event;
    if (held.kind === 'touch') {
      var touches = held.touches.map(function (t) { t['target'] = target; return new Touch(t); });
      held.init['changedTouches'] = touches;
      held.init['touches'] = held.init['targetTouches'] = held.type === 'touchstart' ? touches : [];
      event = new TouchEvent(held.type, held.init);
    } else {
      event = held.kind === 'mouse' ? new MouseEvent(held.type, held.init) : new KeyboardEvent(held.type, held.init);
    }
    target.dispatchEvent(event);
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
    try {
      replay.forEach(play);
    } catch (e) {
      // A browser without these event constructors: the player presses again.
      console.warn('[assets] warning: the press made while loading is lost: ' + e);
    }
    replay = [];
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
