// The game follows the browser's language, and tells the page which one it shows: the page's
// lang attribute, which the page's own screens read.

import assert from 'node:assert/strict';

import { errorsIn, openPage, waitForConsole } from '../../web/testing.mjs';

const HOME = /HomePage>>Enter/;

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
          assert.deepEqual(errorsIn(log), [], locale);
        } finally {
          await context.close();
        }
      }
    },
  },
];
