// The page-side half of the browser platform, linked into every web program with --pre-js.
// It runs before the program's main():
//   - mounts the data directory (IDBFS at /data) and loads it from IndexedDB; a run dependency
//     holds main() back until the load has finished, so the game never reads its saves early;
//   - writes the data directory back on request, at most one sync in flight (Module.unparkData);
//   - sends the engine's log lines to the console by level ("[tag] error: ..." to console.error);
//   - gives the page-side host its way back in: Module.hostAnswer(method, argument), copied onto
//     the program's heap and capped;
//   - owns the hidden text field that opens a phone's keyboard (Module.unparkText, for the engine
//     only).
//
// The release build minifies this file with the program's script (Closure, ADVANCED mode), which
// renames every property that is not quoted. What the page, host.js or the tests reach is quoted
// everywhere: Module's members and Module.unparkData's fields. The rest may be renamed.

var unparkData = {
  'directory': '/data',
  'loaded': false,      // the load from IndexedDB has finished, with or without success
  'persistent': false,  // the load succeeded, so syncing back is safe
  'busy': false,        // a sync is in flight
  'again': false,       // more writes came while it was
  'syncs': 0,           // syncs finished without error
  'failures': 0,
  'sync': function () {
    // Before a successful load the files in memory are not the saved ones: writing them back
    // would replace the player's progress with nothing.
    if (!unparkData['persistent']) return;
    if (unparkData['busy']) {
      unparkData['again'] = true;
      return;
    }
    unparkData['busy'] = true;
    FS.syncfs(false, function (error) {
      unparkData['busy'] = false;
      if (error) {
        unparkData['failures']++;
        console.warn('[data] warning: saving to the browser store failed: ' + error);
      } else {
        unparkData['syncs']++;
      }
      if (unparkData['again']) {
        unparkData['again'] = false;
        unparkData['sync']();
      }
    });
  },
};
Module['unparkData'] = unparkData;

function unparkLoadData() {
  var dir = unparkData['directory'];
  try {
    FS.mkdir(dir);
    FS.mount(IDBFS, {}, dir);
  } catch (e) {
    console.warn('[data] warning: cannot mount ' + dir + ': ' + e);
    unparkData['loaded'] = true;
    return;
  }
  addRunDependency('unpark-data');
  var finish = function (error) {
    if (unparkData['loaded']) return;
    if (error) {
      console.warn('[data] warning: saved data could not be loaded (' + error + '); this visit keeps its files in memory');
    } else {
      unparkData['persistent'] = true;
    }
    unparkData['loaded'] = true;
    removeRunDependency('unpark-data');
  };
  try {
    FS.syncfs(true, finish);
  } catch (e) {
    finish(e);
  }
}

Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(unparkLoadData);

if (typeof window !== 'undefined') {
  // A closing or backgrounded page gets one last chance to write (the game also syncs after
  // every save, so this only covers writes that have not been synced yet).
  window.addEventListener('pagehide', function () { unparkData['sync'](); });
}

if (!Module['printErr']) {
  Module['printErr'] = function (line) {
    if (/^\[[^\]]*\] error: /.test(line)) console.error(line);
    else if (/^\[[^\]]*\] warning: /.test(line)) console.warn(line);
    else console.log(line);
  };
}

// The host answers through here; answers that come before the program runs wait for it (at most
// as many as the program itself keeps unread). An answer is copied into space the program gives
// it on its heap: a copy on the stack (ccall's 'string') overruns the stack with a long answer and
// leaves the program broken for good. The program refuses answers over its caps (a warning names
// the cap) and the game goes on.
var unparkEarlyAnswers = [];
Module['hostAnswer'] = function (method, argument) {
  var m = String(method);
  var a = argument === undefined || argument === null ? '' : String(argument);
  if (!runtimeInitialized) {
    if (unparkEarlyAnswers.length < 256) unparkEarlyAnswers.push([m, a]);
    else console.warn('[host] warning: too many answers before the game has started; dropped ' + m.slice(0, 64));
    return;
  }
  var methodBytes = lengthBytesUTF8(m);
  var argumentBytes = lengthBytesUTF8(a);
  var space = Module['ccall']('unpark_host_answer_space', 'number', ['number', 'number'], [methodBytes, argumentBytes]);
  if (!space) return;
  stringToUTF8(m, space, methodBytes + 1);
  stringToUTF8(a, space + methodBytes + 1, argumentBytes + 1);
  Module['ccall']('unpark_host_answer', null, ['number', 'number'], [space, space + methodBytes + 1]);
};
Module['postRun'] = [].concat(Module['postRun'] || []);
Module['postRun'].push(function () {
  var early = unparkEarlyAnswers;
  unparkEarlyAnswers = [];
  early.forEach(function (answer) { Module['hostAnswer'](answer[0], answer[1]); });
});

// A hidden <input> takes the typed text, so a phone shows its keyboard and input methods
// (Chinese included) work. The engine takes the text once per frame.
var unparkText = {
  element: null,
  wanted: false,
  typed: '',
  flush: function () {
    var el = unparkText.element;
    if (el.value) {
      if (unparkText.wanted) unparkText.typed += el.value;
      el.value = '';
    }
  },
  create: function () {
    var el = document.createElement('input');
    el.type = 'text';
    el.autocomplete = 'off';
    el.spellcheck = false;
    el.setAttribute('autocapitalize', 'off');
    el.setAttribute('autocorrect', 'off');
    el.setAttribute('aria-hidden', 'true');
    el.tabIndex = -1;
    // Invisible but focusable; 16px keeps mobile browsers from zooming in on focus.
    el.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;' +
                       'padding:0;margin:0;font-size:16px;pointer-events:none;';
    el.addEventListener('input', function (e) { if (!e.isComposing) unparkText.flush(); });
    el.addEventListener('compositionend', function () { unparkText.flush(); });
    document.body.appendChild(el);
    // Some phones open the keyboard only from inside a touch; refocus on the next one.
    var canvas = document.getElementById('canvas');
    if (canvas) {
      var refocus = function () { if (unparkText.wanted && document.activeElement !== el) el.focus(); };
      canvas.addEventListener('touchend', refocus);
      canvas.addEventListener('mouseup', refocus);
    }
    unparkText.element = el;
  },
  enable: function (on) {
    if (on && !unparkText.element) unparkText.create();
    unparkText.wanted = on;
    unparkText.typed = '';
    if (!unparkText.element) return;
    unparkText.element.value = '';
    if (on) unparkText.element.focus();
    else unparkText.element.blur();
  },
  take: function () {
    var text = unparkText.typed;
    unparkText.typed = '';
    return text;
  },
};
Module['unparkText'] = unparkText;
