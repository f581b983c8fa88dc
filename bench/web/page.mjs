// The web page's figures in headless chromium, from a real rovix-server --web on loopback:
//   download    every byte the page transfers until the title, as the browser counts it (compressed)
//   first frame navigation to the splash's first frame, and to the title's (the splash stands 2.0 s)
//   race        frames stepped per second of a race in the browser's own frame loop, steps given up and
//               callbacks that had to catch up
// usage: node bench/web/page.mjs SERVER SITE   (prints one "name: value" line per figure)
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const { chromium } = createRequire(join(root, 'tests', 'web', 'package.json'))('playwright-core');
const [serverProgram, site] = process.argv.slice(2);
const kRaceSeconds = 10;
const kLaunches = 5;

const dir = mkdtempSync(join(tmpdir(), 'rovix-bench-web-'));
const server = spawn(serverProgram, ['--port', '0', '--db', join(dir, 'server.db'), '--web', site, '--quiet'], {
  stdio: ['ignore', 'pipe', 'inherit'],
});
const base = await new Promise((resolve, reject) => {
  let out = '';
  server.stdout.on('data', (chunk) => {
    out += chunk;
    const found = out.match(/listening on (http:\/\/[0-9.]+:\d+)/);
    if (found) resolve(found[1]);
  });
  server.on('exit', (code) => reject(new Error(`rovix-server ended with ${code}`)));
});
const browser = await chromium.launch({
  executablePath: process.env.ROVIX_CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--enable-unsafe-swiftshader'],
});
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const dumpOf = (page) => page.evaluate(() => JSON.parse(UTF8ToString(Module._rovix_dump())));

try {
  // Fresh contexts: nothing cached, nothing stored.
  const splash = [];
  const title = [];
  let transferred = 0;
  for (let i = 0; i < kLaunches; ++i) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    const page = await context.newPage();
    await page.goto(`${base}/`);
    const frameAt = (status) =>
      page.waitForFunction(
        (wanted) => {
          if (!window.Module || !Module.calledRun) return false;
          const state = JSON.parse(UTF8ToString(Module._rovix_dump()));
          return state.uiStatus === wanted && state.presentedFrames > 0 ? performance.now() : false;
        },
        status,
        { polling: 'raf', timeout: 30000 },
      );
    splash.push(await (await frameAt(0)).jsonValue());
    title.push(await (await frameAt(1)).jsonValue());
    transferred = await page.evaluate(() =>
      [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')].reduce(
        (sum, entry) => sum + entry.transferSize,
        0,
      ),
    );
    await context.close();
  }
  console.log(`download: ${(transferred / 1e6).toFixed(2)} MB`);
  console.log(`first splash frame: ${Math.round(median(splash))} ms`);
  console.log(`first title frame: ${Math.round(median(title))} ms`);

  // A race: the page plays by itself (autoplay=1: it signs in and steers), measured once the run is under way.
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  await page.goto(`${base}/?seed=1&autoplay=1`);
  await page.waitForFunction(
    () => {
      if (!window.Module || !Module.calledRun) return false;
      const s = JSON.parse(UTF8ToString(Module._rovix_dump()));
      return s.run && s.run.started;
    },
    null,
    { timeout: 60000 },
  );
  const figures = () =>
    page.evaluate(() => ({
      now: performance.now(),
      frames: Module._rovix_frames(),
      dropped: Module._rovix_dropped_steps(),
      late: Module._rovix_late_callbacks(),
    }));
  const before = await figures();
  await page.waitForTimeout(kRaceSeconds * 1000);
  const after = await figures();
  const racing = (await dumpOf(page)).run !== undefined;
  const seconds = (after.now - before.now) / 1000;
  console.log(`race frames per second: ${((after.frames - before.frames) / seconds).toFixed(1)}`);
  console.log(`race steps given up: ${after.dropped - before.dropped}`);
  console.log(`race callbacks that caught up: ${after.late - before.late}`);
  console.log(`race still on the road: ${racing ? 'yes' : 'no'}`);
  await context.close();
} finally {
  await browser.close();
  server.kill('SIGTERM');
  rmSync(dir, { recursive: true, force: true });
}
