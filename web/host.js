// The page-side host: what the phone application around the game does, done in the page. The
// game calls window.unparkHost[method](...args) and hears back through Module.hostAnswer(name,
// argument) (docs/host-bridge.md has the methods and answers).
//
// Adverts are stand-ins: a full-screen overlay with a countdown and a close button.
//   rewarded (showRwAd)    the countdown runs out: AdCompleteCallback, the reward;
//                          closed before that: AdCloseCallback, no reward.
//   interstitial (showIntAd, showSplashAd)   the same overlay without a reward; AdCompleteCallback
//                          ("shown") however it ends. showInterstitial answers like a rewarded one.
// One advert is on screen at a time; one asked for meanwhile waits its turn, so answers come in
// the order the adverts were asked for. The browser's back closes the advert on screen (the
// page asks pageBack() first). ?adSeconds=N sets the countdown (0.2 to 30 s, 5 by default):
// the tests shorten it.
//
// Statistics go to the console ("[stats] Level_in 3"), vibration to navigator.vibrate. Other
// methods are logged; ones the bridge does not know are answered by echoing their arguments as
// JSON, which helps when trying out a new call. Every call is kept in unparkHost.calls and every
// advert with how it ended in unparkHost.adverts.
(function () {
  var seconds = Number(new URLSearchParams(location.search).get('adSeconds'));
  if (!(seconds >= 0.2 && seconds <= 30)) seconds = 5;

  var calls = [];
  var adverts = [];
  var waiting = [];
  var current = null;
  var overlay = null;

  function answer(name, argument) {
    // Before the program has loaded there is nobody to answer (web_platform.js adds hostAnswer).
    if (window.Module && typeof Module.hostAnswer === 'function') Module.hostAnswer(name, argument || '');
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
    overlay.setAttribute('aria-label', 'Advert');
    overlay.innerHTML = '<div class="box"><div class="tag">Advert</div><div class="what"></div>' +
                        '<div class="count"></div><div class="bar"><div class="fill"></div></div>' +
                        '<button class="close" type="button">Close</button></div>';
    overlay.querySelector('.close').addEventListener('click', function () { end(false); });
    document.body.appendChild(overlay);
  }

  function tick() {
    if (!current) return;
    var left = Math.max(0, current.endsAt - Date.now());
    overlay.querySelector('.count').textContent = String(Math.ceil(left / 1000));
    overlay.querySelector('.fill').style.width = Math.round(100 * (1 - left / (seconds * 1000))) + '%';
    if (left <= 0) end(true);
  }

  function showNext() {
    if (current || !waiting.length) return;
    current = waiting.shift();
    if (!overlay) build();
    overlay.querySelector('.what').textContent = current.reward ? 'Watch to the end for your reward' : 'A short break';
    overlay.querySelector('.close').textContent = current.reward ? 'Close (no reward)' : 'Close';
    current.endsAt = Date.now() + seconds * 1000;
    current.timer = setInterval(tick, 100);
    overlay.className = 'on';
    tick();
  }

  // watched: the countdown ran out; otherwise the player closed the advert before that.
  function end(watched) {
    var ad = current;
    if (!ad) return;
    current = null;
    clearInterval(ad.timer);
    overlay.className = '';
    ad.record.outcome = watched ? 'watched' : 'closed';
    console.log('[page host] advert ' + ad.record.id + ' ' + ad.record.outcome);
    answer(watched || !ad.closable ? 'AdCompleteCallback' : 'AdCloseCallback');
    showNext();
  }

  // reward: whether the advert grants something; closable: whether an early close is answered
  // as a close (an interstitial that only reports "shown" counts either way).
  function advert(method, id, reward, closable) {
    var record = { method: method, id: id === undefined ? '' : String(id), outcome: 'waiting' };
    adverts.push(record);
    waiting.push({ record: record, reward: reward, closable: closable });
    showNext();
  }

  function stat(id, value) {
    console.log('[stats] ' + id + (value === undefined ? '' : ' ' + value));
  }

  var methods = {
    calls: calls,
    adverts: adverts,
    showRwAd: function (id) { advert('showRwAd', id, true, true); },
    showInterstitial: function (id) { advert('showInterstitial', id, false, true); },
    showIntAd: function (id) { advert('showIntAd', id, false, false); },
    showSplashAd: function (id) { advert('showSplashAd', id, false, false); },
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
  var quiet = { calls: 1, adverts: 1, pageBack: 1, answer: 1 };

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
