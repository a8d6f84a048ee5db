// The game follows the browser's language, and tells the page which one it shows: the page's
// lang attribute, which the page's own screens (loading, the stand-in advert, notices) read.

import assert from 'node:assert/strict';

import { errorsIn, openPage, waitForConsole } from '../../web/testing.mjs';

const HOME = /HomePage>>Enter/;
const AGAIN = { zh: '再玩一次', en: 'Play again' };
const ADVERT = { zh: '看完广告即可领取奖励', en: 'Watch to the end for your reward' };
const STATUS = { zh: /^(加载中…|正在启动…)$/, en: /^(Loading…|Starting…)$/ };

export const tests = [
  {
    name: 'a first start shows the browser language, Chinese for zh*, English otherwise',
    async run({ browser, url }) {
      for (const [locale, shown] of [['zh-CN', 'zh'], ['zh-TW', 'zh'], ['en-GB', 'en'], ['fr-FR', 'en']]) {
        const context = await browser.newContext({ viewport: { width: 360, height: 640 }, locale });
        const { page, log } = await openPage(browser, url + 'game/unpark.html', { context });
        try {
          await waitForConsole(log, HOME, { timeoutMs: 40000 });
          const lang = await page.evaluate(() => document.documentElement.lang);
          assert.equal(lang, shown, `${locale}: the page says ${lang}`);
          // The page's own screens speak it too.
          assert.equal(await page.textContent('#again'), AGAIN[shown], locale);
          assert.match(await page.textContent('#status'), STATUS[shown], locale);
          await page.evaluate(() => unparkHost.showRwAd('language_test'));
          assert.equal(await page.textContent('#advert .what'), ADVERT[shown], locale);
          await page.click('#advert .close');
          assert.deepEqual(errorsIn(log), [], locale);
        } finally {
          await context.close();
        }
      }
    },
  },
  {
    name: "the page's own screens follow the player's choice from the first moment, and a switch at once",
    async run({ browser, url }) {
      const context = await browser.newContext({ viewport: { width: 360, height: 640 }, locale: 'zh-CN' });
      const { page, log } = await openPage(browser, url + 'game/unpark.html', { context });
      try {
        await waitForConsole(log, HOME, { timeoutMs: 40000 });
        assert.equal(await page.textContent('#again'), AGAIN.zh);
        // The player chose English (the game keeps the choice where the page reads it first).
        await page.evaluate(() => localStorage.setItem('unpark.Language', '"en"'));
        await page.reload({ waitUntil: 'domcontentloaded' });
        assert.equal(await page.evaluate(() => document.documentElement.lang), 'en', 'before the program runs');
        assert.equal(await page.textContent('#again'), AGAIN.en);
        await waitForConsole(log, HOME, { timeoutMs: 40000, from: log.length });
        // The game says it shows the other language (its settings switch): the page follows at once.
        const other = (await page.evaluate(() => document.documentElement.lang)) === 'zh' ? 'en' : 'zh';
        await page.evaluate((lang) => {
          document.documentElement.lang = lang;
          window.dispatchEvent(new CustomEvent('unpark-language', { detail: lang }));
        }, other);
        assert.equal(await page.textContent('#again'), AGAIN[other]);
        assert.deepEqual(errorsIn(log), []);
      } finally {
        await context.close();
      }
    },
  },
];
