// The page-side host: what the phone application around the game does, done in the page. The
// game calls window.unparkHost[method](...args) and hears back through Module.hostAnswer(name,
// argument) (docs/host-bridge.md has the methods and answers).
//
// Adverts are stand-ins that behave like an advert network's: a full-screen overlay with a
// countdown and a close button, in the game's language (the page's <html lang>).
//   rewarded (showRwAd)    the countdown runs out: AdCompleteCallback, the reward;
//                          closed before that: AdCloseCallback, no reward.
//   interstitial (showIntAd, showSplashAd)   the same overlay without a reward; AdCompleteCallback
//                          ("shown") however it ends. showInterstitial answers like a rewarded one.
// Interstitials (showIntAd, showInterstitial) are capped as networks cap them: none before a
// level, and at most one in a stretch of play; a capped one is not shown and not answered (the
// game keeps nothing waiting for it). The level is the one the game last reported (Level_in).
// One advert is on screen at a time and the game is paused under it, as on a phone, where a
// full-screen advert covers the game: the game cannot ask for another advert meanwhile, so each
// answer is for the advert it last asked for. One asked for in the same frame waits its turn.
// The browser's back closes the advert on screen (the page asks pageBack() first).
//
// The settings below can be changed in the page's address for tests: ?adSeconds=0.3,
// ?interstitialFromLevel=1, ?interstitialGap=0.
//
// Statistics go to the console ("[stats] Level_in 3"), vibration to navigator.vibrate. Other
// methods are logged; ones the bridge does not know are answered by echoing their arguments as
// JSON, which helps when trying out a new call. Every call is kept in unparkHost.calls and every
// advert with how it ended (watched, closed, capped) in unparkHost.adverts.
(function () {
  var settings = {
    adSeconds: 5,              // an advert's countdown, 0.2 to 30 s
    interstitialFromLevel: 3,  // no interstitial while the level is below this
    interstitialGap: 60,       // seconds of play between two interstitials, at least
  };
  var limits = { adSeconds: [0.2, 30], interstitialFromLevel: [1, 1000], interstitialGap: [0, 3600] };
  var query = new URLSearchParams(location.search);
  Object.keys(settings).forEach(function (name) {
    if (!query.has(name)) return;
    var value = Number(query.get(name));
    if (value >= limits[name][0] && value <= limits[name][1]) settings[name] = value;
  });

  var texts = {
    zh: {
      label: '广告', tag: '广告', reward: '看完广告即可领取奖励', pause: '休息一下',
      closeReward: '关闭（不领奖励）', close: '关闭',
    },
    en: {
      label: 'Advert', tag: 'Advert', reward: 'Watch to the end for your reward', pause: 'A short break',
      closeReward: 'Close (no reward)', close: 'Close',
    },
  };
  // Read at each advert: the player may switch the language between two.
  function text() {
    return texts[(document.documentElement.lang || 'en').slice(0, 2).toLowerCase()] || texts.en;
  }

  var calls = [];
  var adverts = [];
  var waiting = [];
  var current = null;
  var overlay = null;
  var level = 0;
  var paused = false;

  // Play time: the game running in a visible page with no advert over it.
  var played = 0;
  var playingSince = performance.now();
  function clock() {
    var now = performance.now();
    if (playingSince !== null) played += now - playingSince;
    playingSince = !current && !document.hidden ? now : null;
    return played;
  }
  document.addEventListener('visibilitychange', clock);
  var lastInterstitial = -Infinity;  // play time when the last one showed

  function answer(name, argument) {
    // Before the program has loaded there is nobody to answer (web_platform.js adds hostAnswer).
    if (window.Module && typeof Module.hostAnswer === 'function') Module.hostAnswer(name, argument || '');
  }

  // The game stops under an advert and goes on where it was when the advert ends.
  function pauseGame(on) {
    if (on === paused || !window.Module) return;
    var fn = Module[on ? 'pauseMainLoop' : 'resumeMainLoop'];
    if (typeof fn !== 'function') return;
    fn();
    paused = on;
  }

  function build() {
    var style = document.createElement('style');
    style.textContent =
      '#advert { position: fixed; inset: 0; z-index: 10; display: none; align-items: center; justify-content: center;' +
      '  background: rgba(10, 16, 28, 0.92); color: #e8eef7; font: 16px/1.4 system-ui, sans-serif; touch-action: none; }' +
      '#advert.on { display: flex; }' +
      '#advert .box { width: min(80vw, 320px); padding: 28px 24px; border-radius: 16px; background: #20304a; text-align: center; }' +
      '#advert .tag { font-size: 12px; letter-spacing: 0.12em; text-transform: uppercase; opacity: 0.6; }' +
      '#advert .what { margin: 10px 0 18px; font-size: 20px; font-weight: 700; }' +
      '#advert .count { font-size: 44px; font-weight: 700; color: #ffc83d; }' +
      '#advert .bar { height: 8px; margin: 14px 0 22px; border-radius: 4px; background: #3a4d6d; overflow: hidden; }' +
      '#advert .fill { width: 0; height: 100%; background: #ffc83d; }' +
      '#advert .close { font: inherit; font-weight: 600; color: #20304a; background: #e8eef7; border: 0;' +
      '  border-radius: 22px; padding: 10px 24px; cursor: pointer; }';
    document.head.appendChild(style);
    overlay = document.createElement('div');
    overlay.id = 'advert';
    overlay.setAttribute('role', 'dialog');
    overlay.setAttribute('aria-label', text().label);
    overlay.innerHTML = '<div class="box"><div class="tag"></div><div class="what"></div>' +
                        '<div class="count"></div><div class="bar"><div class="fill"></div></div>' +
                        '<button class="close" type="button"></button></div>';
    overlay.querySelector('.tag').textContent = text().tag;
    overlay.querySelector('.close').addEventListener('click', function () { end(false); });
    document.body.appendChild(overlay);
  }

  function tick() {
    if (!current) return;
    var left = Math.max(0, current.endsAt - Date.now());
    overlay.querySelector('.count').textContent = String(Math.ceil(left / 1000));
    overlay.querySelector('.fill').style.width = Math.round(100 * (1 - left / (settings.adSeconds * 1000))) + '%';
    if (left <= 0) end(true);
  }

  function showNext() {
    if (current || !waiting.length) return;
    clock();
    current = waiting.shift();
    clock();
    if (!overlay) build();
    overlay.querySelector('.what').textContent = current.reward ? text().reward : text().pause;
    overlay.querySelector('.close').textContent = current.reward ? text().closeReward : text().close;
    current.endsAt = Date.now() + settings.adSeconds * 1000;
    current.timer = setInterval(tick, 100);
    overlay.className = 'on';
    pauseGame(true);
    tick();
  }

  // watched: the countdown ran out; otherwise the player closed the advert before that.
  function end(watched) {
    var ad = current;
    if (!ad) return;
    current = null;
    clock();
    clearInterval(ad.timer);
    overlay.className = '';
    ad.record.outcome = watched ? 'watched' : 'closed';
    console.log('[page host] advert ' + ad.record.id + ' ' + ad.record.outcome);
    // Queued before the game goes on: its next frame takes the answer first.
    answer(watched || !ad.closable ? 'AdCompleteCallback' : 'AdCloseCallback');
    if (waiting.length) showNext();
    else pauseGame(false);
  }

  // Why an interstitial may not show now, or '' when it may.
  function capped() {
    if (level < settings.interstitialFromLevel) return 'before level ' + settings.interstitialFromLevel;
    var since = (clock() - lastInterstitial) / 1000;
    if (since < settings.interstitialGap) {
      return Math.floor(since) + ' s of play since the last one (one per ' + settings.interstitialGap + ' s)';
    }
    return '';
  }

  // reward: whether the advert grants something; closable: whether an early close is answered
  // as a close (an interstitial that only reports "shown" counts either way); interstitial:
  // whether the caps apply.
  function advert(method, id, reward, closable, interstitial) {
    var record = { method: method, id: id === undefined ? '' : String(id), outcome: 'waiting' };
    adverts.push(record);
    var why = interstitial ? capped() : '';
    if (why) {
      record.outcome = 'capped';
      console.log('[page host] advert ' + record.id + ' not shown: ' + why);
      return;
    }
    if (interstitial) lastInterstitial = clock();
    waiting.push({ record: record, reward: reward, closable: closable });
    showNext();
  }

  function stat(id, value) {
    console.log('[stats] ' + id + (value === undefined ? '' : ' ' + value));
    if (id === 'Level_in' && Number(value) >= 1) level = Number(value);
  }

  var methods = {
    calls: calls,
    adverts: adverts,
    settings: settings,
    showRwAd: function (id) { advert('showRwAd', id, true, true, false); },
    showInterstitial: function (id) { advert('showInterstitial', id, false, true, true); },
    showIntAd: function (id) { advert('showIntAd', id, false, false, true); },
    showSplashAd: function (id) { advert('showSplashAd', id, false, false, false); },
    umengOnEvent: stat,
    levelStatistics: stat,
    eventStatistics: stat,
    setVibrator: function () { if (navigator.vibrate) navigator.vibrate(40); },
    // There is no server behind this host: an empty message is the game's "nothing came".
    GetExtraParams: function () { setTimeout(function () { answer('CallBackAdMessage', ''); }, 0); },
    hasRewardVideo: function () { return true; },
    // Sent on every back press; the game quits by itself, so there is nothing to do here.
    quit: function () {},
    showBanner: function () {},
    showSplash: function () {},
    hideMessageAd: function () {},
    GetIndulgenceTime: function () {},
    showMessageAdWithDP: function () {},
    setMessageAdSize: function () {},
    /// The page's back: closes the advert on screen (early, so no reward). True when it did.
    pageBack: function () {
      if (!current) return false;
      end(false);
      return true;
    },
    /// For trying out answers by hand: unparkHost.answer('AdCompleteCallback').
    answer: answer,
  };
  var quiet = { calls: 1, adverts: 1, settings: 1, pageBack: 1, answer: 1 };

  window.unparkHost = new Proxy(methods, {
    get: function (target, name) {
      if (typeof name !== 'string') return target[name];
      var own = Object.prototype.hasOwnProperty.call(target, name);
      if (own && quiet[name]) return target[name];
      return function () {
        var args = Array.prototype.slice.call(arguments);
        calls.push({ method: name, args: args });
        console.log('[page host] ' + name + '(' + args.map(function (a) { return JSON.stringify(a); }).join(', ') + ')');
        if (own) return target[name].apply(target, args);
        setTimeout(function () { answer(name, JSON.stringify(args)); }, 50);
      };
    },
  });
})();
