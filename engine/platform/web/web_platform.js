// The page-side half of the browser platform, linked into every web program with --pre-js.
// It runs before the program's main():
//   - takes the data directory for this tab alone (a Web Lock): a second tab of the game says
//     that the game is open elsewhere and waits, instead of writing over the first one's saves;
//   - mounts the data directory (IDBFS at /data) and loads it from IndexedDB; a run dependency
//     holds main() back until the load has finished, so the game never reads its saves early;
//   - writes the data directory back on request (Module.unparkData.sync, after every save and
//     when the page is hidden or closed): what changed goes into one IndexedDB transaction made
//     and committed at once, in the same task as the save;
//   - tells the player, on the page, when the browser's store cannot keep their progress;
//   - sends the engine's log lines to the console by level ("[tag] error: ..." to console.error);
//   - gives the page-side host its way back in: Module.hostAnswer(method, argument), copied onto
//     the program's heap and capped;
//   - owns the hidden text field that opens a phone's keyboard (Module.unparkText, for the engine
//     only).
//
// The release build minifies this file with the program's script (Closure, ADVANCED mode), which
// renames every property that is not quoted. What the page, host.js or the tests reach is quoted
// everywhere: Module's members and Module.unparkData's fields. The rest may be renamed.

// A notice over the page, in the game's language: 'elsewhere' (another tab has the game),
// 'taken' (another tab took the game from this one), 'unsaved' (the store refuses writes),
// 'unloaded' (the store could not be read). The first two cover the page and offer to play here.
var unparkNotice = {
  texts: {
    'zh': {
      'elsewhere': '游戏已在另一个标签页中打开。\n关闭那个标签页后，这里会接着玩。',
      'taken': '游戏已在另一个标签页中继续。',
      'playHere': '在这里玩',
      'unsaved': '浏览器无法保存进度：现在关闭页面，进度会丢失',
      'unloaded': '无法读取浏览器中保存的进度：这次的进度不会被保存',
    },
    'en': {
      'elsewhere': 'The game is open in another tab.\nClose that tab and it goes on here.',
      'taken': 'The game goes on in another tab.',
      'playHere': 'Play here',
      'unsaved': 'The browser cannot save your progress: closing the page now loses it',
      'unloaded': 'Your saved progress could not be read: this visit will not be saved',
    },
  },
  // The page's language (<html lang>, set by the page and by the game).
  language: function () {
    var lang = (document.documentElement.lang || 'en').slice(0, 2).toLowerCase();
    return unparkNotice.texts[lang] ? lang : 'en';
  },
  element: null,
  kind: '',
  onPlayHere: null,  // what the covering notices' button does
  show: function (kind) {
    if (typeof document === 'undefined') return;
    var el = unparkNotice.element;
    if (!el) {
      el = document.createElement('div');
      el.id = 'unpark-notice';
      el.setAttribute('role', 'alert');
      document.body.appendChild(el);
      unparkNotice.element = el;
    }
    unparkNotice.kind = kind;
    el.setAttribute('data-kind', kind);
    var lang = unparkNotice.language();
    el.setAttribute('lang', lang);
    var texts = unparkNotice.texts[lang];
    el.textContent = texts[kind];
    var covers = kind === 'elsewhere' || kind === 'taken';
    if (covers && unparkNotice.onPlayHere) {
      var button = document.createElement('button');
      button.id = 'unpark-play-here';
      button.textContent = texts['playHere'];
      button.style.cssText = 'margin-top:20px;padding:10px 28px;border:0;border-radius:22px;background:#4caf50;' +
        'color:#fff;font:17px system-ui,sans-serif;';
      button.addEventListener('click', unparkNotice.onPlayHere);
      el.appendChild(document.createElement('br'));
      el.appendChild(button);
    }
    // Another tab's game covers the page (nothing runs here); a failing store is a strip at the
    // top that takes no presses, so the game goes on under it.
    el.style.cssText = covers ?
      'position:fixed;inset:0;z-index:1000;display:flex;flex-direction:column;align-items:center;justify-content:center;' +
        'padding:0 32px;text-align:center;white-space:pre-line;background:#20304a;color:#e8eef7;' +
        'font:18px/1.6 system-ui,sans-serif;' :
      // Below the pages' top bar, where the game's own save notice shows.
      'position:fixed;left:50%;top:15%;transform:translateX(-50%);z-index:1000;max-width:80vw;' +
        'padding:10px 18px;border-radius:22px;background:rgba(26,31,51,0.9);color:#fff;' +
        'font:15px/1.4 system-ui,sans-serif;text-align:center;pointer-events:none;';
  },
  hide: function (kind) {
    if (!unparkNotice.element || unparkNotice.kind !== kind) return;
    unparkNotice.element.remove();
    unparkNotice.element = null;
    unparkNotice.kind = '';
  },
};

// A notice on screen follows the game when the player switches the language.
if (typeof window !== 'undefined') {
  window.addEventListener('unpark-language', function () {
    if (unparkNotice.kind) unparkNotice.show(unparkNotice.kind);
  });
}

var unparkData = {
  'directory': '/data',
  'loaded': false,      // the load from IndexedDB has finished, with or without success
  'persistent': false,  // the load succeeded, so syncing back is safe
  'busy': false,        // a write is in flight
  'syncs': 0,           // writes committed
  'failures': 0,        // writes the store refused
  'elsewhere': false,   // another tab holds the game: this one waits for it to close
  'taken': false,       // another tab took the game over: this one writes nothing more
  db: null,             // the data directory's database, open from the load on
  stored: {},           // path -> mtime (ms) of each entry as the last write queued it
  inFlight: 0,
  'sync': function () {
    // Before a successful load the files in memory are not the saved ones: writing them back
    // would replace the player's progress with nothing.
    if (!unparkData['persistent'] || !unparkData.db || unparkData['taken']) return;
    var local = unparkLocalEntries(unparkData['directory']);
    var stored = unparkData.stored;
    var put = [];
    var gone = [];
    Object.keys(local).forEach(function (path) {
      if (stored[path] !== local[path].mtime) put.push(path);
    });
    Object.keys(stored).forEach(function (path) {
      if (!(path in local)) gone.push(path);
    });
    if (!put.length && !gone.length) return;
    // Folders before their files, files before their folders go.
    put.sort();
    gone.sort().reverse();
    var failed = function (error) {
      // What this write held is written again by the next one.
      put.concat(gone).forEach(function (path) { delete stored[path]; });
      unparkData['failures']++;
      console.warn('[data] warning: saving to the browser store failed: ' + error);
      unparkNotice.show('unsaved');
    };
    var transaction;
    try {
      // Strict: the browser reports the write done once it is on disk, not just handed over.
      transaction = unparkData.db.transaction(['FILE_DATA'], 'readwrite', { 'durability': 'strict' });
      var files = transaction.objectStore('FILE_DATA');
      put.forEach(function (path) {
        var entry = local[path];
        var value = { 'timestamp': entry.stat.mtime, 'mode': entry.stat.mode };
        if (FS.isFile(entry.stat.mode)) value['contents'] = FS.readFile(path);
        files.put(value, path);
        stored[path] = entry.mtime;
      });
      gone.forEach(function (path) {
        files.delete(path);
        delete stored[path];
      });
      // Committed now rather than when this task ends: a page that closes or dies right after the
      // save has already handed the whole write to the browser.
      // (Quoted: the minifier's browser externs may not know it yet.)
      if (typeof transaction['commit'] === 'function') transaction['commit']();
    } catch (e) {
      try {
        if (transaction) transaction.abort();
      } catch (ignored) {
      }
      failed(e);
      return;
    }
    unparkData.inFlight++;
    unparkData['busy'] = true;
    var settled = false;
    var settle = function (error) {
      if (settled) return;
      settled = true;
      unparkData.inFlight--;
      unparkData['busy'] = unparkData.inFlight > 0;
      if (error) {
        failed(error);
      } else {
        unparkData['syncs']++;
        unparkNotice.hide('unsaved');
      }
    };
    transaction.oncomplete = function () { settle(null); };
    transaction.onabort = function () { settle(transaction.error || 'the write was aborted'); };
  },
};
Module['unparkData'] = unparkData;

// The entries under dir as IDBFS stores them: path -> { stat, mtime (ms) }.
function unparkLocalEntries(dir) {
  var entries = {};
  var check = [dir];
  while (check.length) {
    var folder = check.pop();
    FS.readdir(folder).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = folder + '/' + name;
      var stat = FS.stat(path);
      if (FS.isDir(stat.mode)) check.push(path);
      else if (!FS.isFile(stat.mode)) return;
      entries[path] = { stat: stat, mtime: stat.mtime.getTime() };
    });
  }
  return entries;
}

// Runs start() once this tab is the only one with the game; until then says why it waits and
// offers to play here instead. A tab whose game another one takes over stops where it is: it
// writes nothing more, and its own button takes the game back by loading the page again and
// taking it at once (what it holds in memory is older than what the other tab saved).
function unparkTakeData(start) {
  var locks = typeof navigator !== 'undefined' ? navigator['locks'] : undefined;
  if (!locks || typeof locks['request'] !== 'function') {
    console.warn('[data] warning: this browser cannot keep the game to one tab; two tabs would write over each other');
    start();
    return;
  }
  var started = false;
  var held = function (lock) {
    if (!lock) return null;
    if (unparkData['elsewhere']) {
      unparkData['elsewhere'] = false;
      unparkNotice.hide('elsewhere');
      console.log('[data] the game goes on in this tab');
    }
    if (!started) {
      started = true;
      start();
    }
    // Held for as long as this page lives, or until another tab takes it.
    return new Promise(function () {});
  };
  var taken = function (error) {
    if (!error || error.name !== 'AbortError') return;
    unparkData['taken'] = true;
    console.warn('[data] warning: another tab took the game over; this one stops');
    if (typeof Module['pauseMainLoop'] === 'function') Module['pauseMainLoop']();
    unparkNotice.onPlayHere = function () {
      try {
        window['sessionStorage'].setItem('unpark.takeOver', '1');
      } catch (e) {
      }
      location.reload();
    };
    unparkNotice.show('taken');
  };
  var takeOver = false;
  try {
    takeOver = window['sessionStorage'].getItem('unpark.takeOver') === '1';
    window['sessionStorage'].removeItem('unpark.takeOver');
  } catch (e) {
  }
  if (takeOver) {
    // This tab was reloaded to take the game back: it does so at once.
    locks['request']('unpark-data', { 'steal': true }, held)['catch'](taken);
    return;
  }
  locks['request']('unpark-data', { 'ifAvailable': true }, function (lock) {
    if (lock) return held(lock);
    unparkData['elsewhere'] = true;
    console.warn('[data] warning: the game is open in another tab; this one waits until that one closes');
    unparkNotice.onPlayHere = function () {
      unparkNotice.onPlayHere = null;
      locks['request']('unpark-data', { 'steal': true }, held)['catch'](taken);
    };
    unparkNotice.show('elsewhere');
    locks['request']('unpark-data', held)['catch'](taken);
    return null;
  })['catch'](taken);
}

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
      unparkNotice.show('unloaded');
    } else {
      // The load opened the database: later writes go straight into it.
      // (The load's own open is cached, so this answers at once.)
      IDBFS.getDB(dir, function (e, db) {
        if (e || !db) return;
        unparkData.db = db;
        unparkData['persistent'] = true;
        unparkNotice.hide('unloaded');
        var local = unparkLocalEntries(dir);
        Object.keys(local).forEach(function (path) { unparkData.stored[path] = local[path].mtime; });
      });
      if (!unparkData['persistent']) {
        console.warn('[data] warning: the browser store is not open after the load; this visit keeps its files in memory');
        unparkNotice.show('unloaded');
      }
    }
    unparkData['loaded'] = true;
    removeRunDependency('unpark-data');
  };
  unparkTakeData(function () {
    try {
      FS.syncfs(true, finish);
    } catch (e) {
      finish(e);
    }
  });
}

Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(unparkLoadData);

if (typeof window !== 'undefined') {
  // A closing or backgrounded page gets one last chance to write (the game also syncs after
  // every save, so this only covers writes that have not been synced yet). The platform syncs
  // on visibilitychange itself.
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
  max: 0,  // the most characters (UTF-16 units) kept until the engine takes them
  flush: function () {
    var el = unparkText.element;
    if (el.value) {
      if (unparkText.wanted) {
        var typed = unparkText.typed + el.value;
        // A paste longer than the field takes is cut here, before the engine copies it into its
        // heap; never between the two halves of a character outside the BMP.
        if (typed.length > unparkText.max) {
          typed = typed.slice(0, unparkText.max);
          var last = typed.charCodeAt(typed.length - 1);
          if (last >= 0xd800 && last <= 0xdbff) typed = typed.slice(0, -1);
        }
        unparkText.typed = typed;
      }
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
  enable: function (on, max) {
    if (on && !unparkText.element) unparkText.create();
    unparkText.wanted = on;
    unparkText.typed = '';
    // A code point is one or two UTF-16 units.
    unparkText.max = 2 * Math.max(1, max | 0);
    if (!unparkText.element) return;
    // The browser itself cuts a paste to this length before the input event.
    unparkText.element.maxLength = unparkText.max;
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
