// The web page in a real browser: Debian's chromium, headless, driven by playwright-core, loading the page
// from a real rovix-server --web on loopback. A person's inputs (mouse clicks, finger taps and keys, sent
// through the browser) play the game, read back through the page's state dump; a headless desktop run with
// the same seed and inputs must reach the same state and the same picture.
//
//   node --test tests/web/           (scripts/test runs it after scripts/web)
// ROVIX_WEB_SITE, ROVIX_WEB_RESOURCES, ROVIX_SERVER, ROVIX_DESKTOP and ROVIX_CHROMIUM override where the site,
// the page's resource tree (the smaller copy of the desktop's that scripts/web makes), the two programs and the
// browser are.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync, readFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { chromium } from 'playwright-core';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const site = process.env.ROVIX_WEB_SITE || join(root, 'build-web', 'site');
const webResources = process.env.ROVIX_WEB_RESOURCES || join(dirname(site), 'resources');
const serverProgram = process.env.ROVIX_SERVER || join(root, 'build', 'server', 'rovix-server');
const desktopProgram = process.env.ROVIX_DESKTOP || join(root, 'build', 'platform', 'desktop', 'rovix');
const chromiumProgram = process.env.ROVIX_CHROMIUM || '/usr/bin/chromium';

// The page at the desktop's headless frame size, so both draw the design 1920 x 1080 onto 1280 x 720.
const kWidth = 1280;
const kHeight = 720;
const kDesignWidth = 1920;
const kDesignHeight = 1080;
const kFramesPerSecond = 60;
// The desktop's headless epoch and seed; the page is given the same.
const kEpoch = 1767258000;
const kSeed = 1;
const kStepped = `?seed=${kSeed}&epoch=${kEpoch}&lang=en&step=test`;

const UI = { TITLE: 1, OPTION: 2, PLAY: 3, CRASH: 4, RESULT: 6 };
const POPUP = { NONE: 0, SIGN_IN: 3, ITEM_SHOP: 5, USE_CONTINUE_ITEM: 6 };

// rovix-server on a free loopback port with a fresh database, serving the site; resolves to its address.
function startServer(dir) {
  const server = spawn(serverProgram, ['--port', '0', '--db', join(dir, 'server.db'), '--web', site, '--quiet'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const found = out.match(/listening on (http:\/\/[0-9.]+:\d+)/);
      if (found) resolve({ server, base: found[1] });
    });
    server.on('exit', (code) => reject(new Error(`rovix-server ended with ${code}: ${out}`)));
  });
}

// A fresh folder, a server serving the site and the browser, all gone when test `t` ends.
async function startSession(t, name) {
  const dir = mkdtempSync(join(tmpdir(), name));
  const { server, base } = await startServer(dir);
  const browser = await chromium.launch({
    executablePath: chromiumProgram,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader'],
  });
  t.after(async () => {
    await browser.close();
    server.kill('SIGTERM');
    rmSync(dir, { recursive: true, force: true });
  });
  return { dir, server, base, browser };
}

// A headless desktop run; it draws from the page's resource tree when `pageTree`, else from its own.
function runDesktop(args, { pageTree }) {
  const env = { ...process.env };
  if (pageTree) env.ROVIX_RESOURCES = webResources;
  else delete env.ROVIX_RESOURCES;
  return promisify(execFile)(desktopProgram, ['--headless', ...args], { timeout: 120000, env });
}

// One page of the game, stepped by the test (step=test) or running in the browser's own frame loop.
class GamePage {
  constructor(page) {
    this.page = page;
    this.frames = 0;
    this.inputs = []; // what was done before which frame, as lines of a desktop script
  }

  async open(url) {
    await this.page.goto(url);
    await this.page.waitForFunction(() => window.Module && Module.calledRun && Module._rovix_dump, null, {
      timeout: 30000,
    });
    // The game starts once the saved files are read back from IndexedDB.
    await this.page.waitForFunction(() => JSON.parse(UTF8ToString(Module._rovix_dump())).uiStatus !== undefined);
    this.frames = 0;
    this.inputs = [];
  }

  // Waits, in the page's own frame loop, until the game shows UI status `status`.
  untilStatus(status) {
    return this.page.waitForFunction((wanted) => JSON.parse(UTF8ToString(Module._rovix_dump())).uiStatus === wanted,
      status, { timeout: 30000 });
  }

  dump() {
    return this.page.evaluate(() => JSON.parse(UTF8ToString(Module._rovix_dump())));
  }

  // Steps `count` frames; a frame waits for the answer of a request in flight, as a headless desktop frame does.
  async step(count) {
    let left = count;
    while (left > 0) {
      const stepped = await this.page.evaluate((n) => Module._rovix_step(n), left);
      left -= stepped;
      this.frames += stepped;
      if (left > 0) await new Promise((resolve) => setTimeout(resolve, 2));
    }
  }

  async stepSeconds(seconds) {
    await this.step(Math.round(seconds * kFramesPerSecond));
  }

  // Steps until the dump satisfies `done`, at most `seconds` of game time; the last dump.
  async stepUntil(done, what, seconds = 20) {
    for (let i = 0; i < seconds * 10; ++i) {
      const state = await this.dump();
      if (done(state)) return state;
      await this.step(6);
    }
    assert.fail(`${what}: not within ${seconds} s; last state ${JSON.stringify(await this.dump()).slice(0, 600)}`);
  }

  // A design point of the game (origin bottom left) as a point of the page.
  static pagePoint({ x, y }) {
    return { x: (x * kWidth) / kDesignWidth, y: ((kDesignHeight - y) * kHeight) / kDesignHeight };
  }

  async buttonAt(name) {
    const state = await this.dump();
    const button = state.buttons && state.buttons[name];
    assert.ok(button, `button ${name} in ${JSON.stringify(Object.keys(state.buttons || {}))}`);
    return button;
  }

  // A mouse click on the button, or a finger's tap with `finger`.
  async tap(name, { finger = false } = {}) {
    const design = await this.buttonAt(name);
    const point = GamePage.pagePoint(design);
    if (finger) await this.page.touchscreen.tap(point.x, point.y);
    else await this.page.mouse.click(point.x, point.y);
    this.record(`tap ${design.x} ${design.y}`);
  }

  // A key pressed and released, as the desktop script's `key` does.
  async key(browserKey, scriptKey) {
    await this.page.keyboard.press(browserKey);
    this.record(`key ${scriptKey}`);
  }

  record(command) {
    this.inputs.push(`at ${(this.frames / kFramesPerSecond).toFixed(9)} ${command}`);
  }

  async canvasShot(path) {
    await this.page.locator('canvas').screenshot({ path });
  }
}

// Decodes two PNG files in the browser and compares them: for each tolerance, the share of pixels whose colour
// differs by more than it in a channel.
async function differingShares(page, pathA, pathB, tolerances) {
  const [a, b] = [readFileSync(pathA).toString('base64'), readFileSync(pathB).toString('base64')];
  return page.evaluate(
    async ({ a, b, tolerances }) => {
      const pixels = async (base64) => {
        const blob = await (await fetch(`data:image/png;base64,${base64}`)).blob();
        const bitmap = await createImageBitmap(blob);
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        return context.getImageData(0, 0, bitmap.width, bitmap.height);
      };
      const [first, second] = [await pixels(a), await pixels(b)];
      if (first.width !== second.width || first.height !== second.height)
        return { shares: tolerances.map(() => 1), size: `${first.width}x${first.height} vs ${second.width}x${second.height}` };
      const differing = tolerances.map(() => 0);
      for (let i = 0; i < first.data.length; i += 4) {
        let most = 0;
        for (let c = 0; c < 3; ++c) most = Math.max(most, Math.abs(first.data[i + c] - second.data[i + c]));
        tolerances.forEach((tolerance, k) => {
          if (most > tolerance) ++differing[k];
        });
      }
      return { shares: differing.map((count) => count / (first.width * first.height)) };
    },
    { a, b, tolerances },
  );
}

// Probes of a picture of the watch: the body's rim is there on both sides, the glass in the middle is the
// pale liquid-crystal green, not a blank or black canvas.
async function expectWatchPicture(page, path, what) {
  const base64 = readFileSync(path).toString('base64');
  const probes = await page.evaluate(async (data) => {
    const blob = await (await fetch(`data:image/png;base64,${data}`)).blob();
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const at = (x, y) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3));
    return { size: [bitmap.width, bitmap.height], rimLeft: at(6, 360), rimRight: at(1273, 360), glass: at(640, 120) };
  }, base64);
  assert.deepEqual(probes.size, [kWidth, kHeight], `${what}: the canvas fills the page`);
  for (const rim of [probes.rimLeft, probes.rimRight]) assert.ok(Math.max(...rim) > 60, `${what}: the watch's rim, ${rim}`);
  const [r, g, b] = probes.glass;
  assert.ok(g > 150 && g >= b && r > 120, `${what}: the pale glass of the dial, ${probes.glass}`);
}

test('the game as a web page', async (t) => {
  assert.ok(existsSync(join(site, 'rovix.wasm')), `the site in ${site} (scripts/web builds it)`);
  const { dir, server, base, browser } = await startSession(t, 'rovix-web-');
  const context = await browser.newContext({ viewport: { width: kWidth, height: kHeight }, hasTouch: true });
  // A game controller of the browser's standard mapping, which the test plugs in and presses: chromium
  // headless has no real one.
  await context.addInitScript(() => {
    const pad = { id: 'Test pad', index: 0, mapping: 'standard', connected: true, timestamp: 0, axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    navigator.getGamepads = () => [pad, null, null, null];
    window.testPad = {
      plugIn() {
        const event = new Event('gamepadconnected');
        Object.defineProperty(event, 'gamepad', { value: pad });
        window.dispatchEvent(event);
      },
      set(button, down) {
        pad.buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
        pad.timestamp++;
      },
    };
  });
  const errors = [];
  const game = new GamePage(await context.newPage());
  game.page.on('pageerror', (error) => errors.push(error.message));

  await t.test('the page loads from the server, plays in the browser’s own frame loop and letterboxes the watch', async () => {
    await game.open(`${base}/`);
    await game.untilStatus(UI.TITLE);
    const framesBefore = await game.page.evaluate(() => Module._rovix_frames());
    await game.page.waitForTimeout(500);
    const framesAfter = await game.page.evaluate(() => Module._rovix_frames());
    assert.ok(framesAfter - framesBefore >= 15, `frames go on by themselves: ${framesBefore} → ${framesAfter}`);
    const shot = join(dir, 'title.png');
    await game.canvasShot(shot);
    await expectWatchPicture(game.page, shot, 'the title');

    // A phone held upright: the canvas follows the window, the watch is letterboxed across its middle with
    // black bars above and below, and a finger on a drawn button reaches it through the letterbox.
    const phone = { width: 390, height: 844 };
    await game.page.setViewportSize(phone);
    await game.page.waitForFunction(({ width, height }) => canvas.width === width && canvas.height === height, phone);
    const scale = phone.width / kDesignWidth;
    const top = (phone.height - kDesignHeight * scale) / 2;
    const upright = join(dir, 'upright.png');
    await game.page.waitForTimeout(200); // the next frame drawn at the new size
    await game.canvasShot(upright);
    const bars = await game.page.evaluate(async (data) => {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
      const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const at = (x, y) => Math.max(...context.getImageData(x, y, 1, 1).data.slice(0, 3));
      return { above: at(195, 100), below: at(195, 744), watch: at(4, 422) };
    }, readFileSync(upright).toString('base64'));
    assert.deepEqual([bars.above, bars.below], [0, 0], 'black bars above and below');
    assert.ok(bars.watch > 60, `the watch's rim at the left edge, ${bars.watch}`);
    const options = await game.buttonAt('watchbody_btn_options');
    await game.page.touchscreen.tap(options.x * scale, top + (kDesignHeight - options.y) * scale);
    await game.untilStatus(UI.OPTION);
    await game.page.keyboard.press('Escape');
    await game.untilStatus(UI.TITLE);
    await game.page.setViewportSize({ width: kWidth, height: kHeight });
    assert.deepEqual(errors, []);
  });

  await t.test('a player signs in, takes a continue from the shop, steers with keys, taps and a controller, crashes and goes on', async () => {
    await game.open(`${base}/${kStepped}`);
    let state = await game.stepUntil(
      (s) => s.uiStatus === UI.TITLE && s.popupStatus === POPUP.NONE && s.catalogReady && s.loadingCount === 0,
      'the title with the catalog in',
    );
    assert.equal(state.signedIn, false, 'nobody signed in yet');

    await game.tap('watchbody_btn_itemshop');
    await game.stepUntil((s) => s.buttons && s.buttons['Popup_SignIn.yes'], 'the shop asks for a player first');
    await game.stepSeconds(1.5); // the popup's buttons drop in and settle
    await game.tap('Popup_SignIn.yes', { finger: true });
    state = await game.stepUntil((s) => s.signedIn && s.user.loaded && s.loadingCount === 0, 'signed in');
    assert.notEqual(state.playerId, null);

    await game.key('i', 'item');
    state = await game.stepUntil((s) => s.buttons && s.buttons['ItemCard.2.buy'], 'the shop, its cards in');
    assert.deepEqual(state.popups, ['Popup_ItemShop']);
    await game.stepSeconds(1);
    await game.tap('ItemCard.2.buy');
    state = await game.stepUntil((s) => s.user.items[2].count === 3 && s.loadingCount === 0, 'three continues bought');
    await game.tap('ItemCard.2.use', { finger: true });
    state = await game.stepUntil((s) => s.user.items[2].used, 'the continue item in use');
    await game.key('Escape', 'back');
    await game.stepUntil((s) => s.popupStatus === POPUP.NONE && s.uiStatus === UI.TITLE, 'the back key closes the shop');

    await game.tap('watchbody_btn_left', { finger: true });
    state = await game.stepUntil((s) => s.run && s.run.started, 'a run under way');
    assert.equal(state.run.playerLane, 1, 'a run starts in the centre lane');
    await game.tap('watchbody_btn_right', { finger: true });
    await game.step(2);
    assert.equal((await game.dump()).run.playerLane, 2, 'a tap on the right button steers right');
    await game.key('ArrowLeft', 'left');
    await game.step(2);
    assert.equal((await game.dump()).run.playerLane, 1, 'the Left key steers left');
    await game.tap('watchbody_btn_left');
    await game.step(2);
    assert.equal((await game.dump()).run.playerLane, 0, 'a click on the left button steers left');
    await game.page.evaluate(() => window.testPad.plugIn());
    await game.step(1);
    await game.page.evaluate(() => window.testPad.set(15, true)); // the d-pad's right
    await game.step(2);
    await game.page.evaluate(() => window.testPad.set(15, false));
    await game.step(1);
    assert.equal((await game.dump()).run.playerLane, 1, 'the controller’s d-pad steers right');

    // Nobody steers from here: a car ends the run, and the continue item offers to go on.
    state = await game.stepUntil((s) => s.popupStatus === POPUP.USE_CONTINUE_ITEM, 'the crash, then the continue offer', 60);
    assert.deepEqual(state.popups, ['Popup_UseContinueItem']);
    await game.stepSeconds(1.5);
    await game.tap('Popup_UseContinueItem.yes', { finger: true });
    state = await game.stepUntil((s) => s.uiStatus === UI.PLAY && s.popupStatus === POPUP.NONE, 'the run goes on');
    assert.equal(state.user.items[2].count, 2, 'one continue taken');
    assert.deepEqual(errors, []);
  });

  await t.test('the options and the shop open over the run, a reload finds the record and the settings, links open a tab', async () => {
    await game.key('o', 'option');
    let state = await game.stepUntil((s) => s.uiStatus === UI.OPTION, 'the options over the run');
    const backlightBefore = state.option.backlight;
    // The cursor starts on the backlight; the right button switches it.
    await game.key('ArrowRight', 'right');
    state = await game.stepUntil((s) => s.option.backlight !== backlightBefore, 'the backlight switched');
    await game.key('Escape', 'back');
    await game.stepUntil((s) => s.uiStatus !== UI.OPTION, 'the back key closes the options');
    await game.tap('watchbody_btn_itemshop');
    state = await game.stepUntil((s) => s.popupStatus === POPUP.ITEM_SHOP, 'the shop over the run');
    await game.key('Escape', 'back');
    state = await game.stepUntil((s) => s.popupStatus === POPUP.NONE, 'the shop closed');
    const record = state.user;
    const settings = state.settings;

    // The page saves its storage every half second of frames and when hidden: let one save follow the
    // change, then reload.
    const saved = await game.page.evaluate(() => Module.rovixStorage.saved);
    await game.stepSeconds(1);
    await game.page.waitForFunction((before) => Module.rovixStorage.saved > before, saved);
    await game.open(game.page.url());
    state = await game.stepUntil((s) => s.signedIn && s.user.loaded && s.loadingCount === 0, 'signed in again by itself');
    assert.equal(state.option.backlight, !backlightBefore, 'the backlight setting survived the reload');
    // Every setting but the launch's own time stamp, which each launch writes anew.
    const withoutLaunch = ({ LAST_START_TIME, ...rest }) => rest;
    assert.deepEqual(withoutLaunch(state.settings), withoutLaunch(settings), 'every setting survived the reload');
    assert.deepEqual(state.user.items, record.items, 'the record, from the server, for the same device');
    assert.deepEqual(state.user.levels, record.levels);

    // The host's links and sharing, in a browser's terms: the leaderboard opens in a new tab, sharing puts
    // a line with the page's address on the clipboard (this browser has no share sheet).
    const [leaderboard] = await Promise.all([
      context.waitForEvent('page'),
      (async () => {
        await game.tap('watchbody_btn_gamecenter');
        await game.step(2);
      })(),
    ]);
    await leaderboard.waitForLoadState();
    assert.equal(leaderboard.url(), `${base}/leaderboards`);
    assert.equal(await leaderboard.title(), 'Rovix leaderboards');
    await leaderboard.close();
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: base });
    await game.tap('watchbody_btn_share');
    await game.step(2);
    const shared = await game.page.waitForFunction(async () => {
      const text = await navigator.clipboard.readText();
      return text.includes('Rovix') ? text : false;
    });
    assert.ok((await shared.jsonValue()).endsWith(`${base}/`), 'the line ends with the page’s address');
    assert.deepEqual(errors, []);
  });

  await t.test('a headless desktop run with the same seed and inputs reaches the same state and picture', async (t) => {
    // A fresh browser storage: a new player, as the desktop's fresh data folder.
    const fresh = await browser.newContext({ viewport: { width: kWidth, height: kHeight } });
    const same = new GamePage(await fresh.newPage());
    same.page.on('pageerror', (error) => errors.push(error.message));
    await same.open(`${base}/${kStepped}`);
    await same.stepUntil((s) => s.uiStatus === UI.TITLE && s.catalogReady && s.loadingCount === 0, 'the title');
    await same.tap('watchbody_btn_itemshop');
    await same.stepUntil((s) => s.buttons && s.buttons['Popup_SignIn.yes'], 'the sign-in popup');
    await same.stepSeconds(1.5);
    await same.tap('Popup_SignIn.yes');
    await same.stepUntil((s) => s.signedIn && s.user.loaded && s.loadingCount === 0, 'signed in');
    await same.tap('watchbody_btn_left');
    await same.stepUntil((s) => s.run && s.run.started, 'a run under way');
    await same.key('ArrowRight', 'right');
    await same.stepSeconds(2.5);
    const webState = await same.dump();
    const webShot = join(dir, 'web-frame.png');
    await same.canvasShot(webShot);
    await fresh.close();

    const desktopShot = join(dir, 'desktop-frame.png');
    const desktopDump = join(dir, 'desktop-state.json');
    const at = `at ${(same.frames / kFramesPerSecond).toFixed(9)}`;
    writeFileSync(
      join(dir, 'same.script'),
      [...same.inputs, `${at} shot ${desktopShot}`, `${at} dump ${desktopDump}`, `${at} quit`].join('\n') + '\n',
    );
    // The desktop draws from the page's own resource tree: what differs then is the drawing alone.
    await runDesktop(
      ['--seed', String(kSeed), '--epoch', String(kEpoch), '--lang', 'en', '--server', `${base}/`,
        '--data-dir', join(dir, 'desktop-data'), '--script', join(dir, 'same.script')],
      { pageTree: true },
    );
    const desktopState = JSON.parse(readFileSync(desktopDump, 'utf8'));
    for (const member of ['time', 'uiStatus', 'popupStatus', 'popups', 'screens', 'run', 'option', 'config', 'battery']) {
      assert.deepEqual(webState[member], desktopState[member], `${member} is the same in the browser and on the desktop`);
    }
    assert.deepEqual(webState.user.items, desktopState.user.items);
    assert.deepEqual(webState.user.levels, desktopState.user.levels);

    // The browser draws through WebGL (SwiftShader), the desktop with SDL's software renderer: the same
    // picture, up to the rounding of scaled and blended pixels: measured, every pixel within 8 of 255 in each
    // channel, about a quarter off by 1 or 2. (SDL's software renderer in the browser, with --disable-webgl,
    // comes closer, but not to the pixel either.)
    await expectWatchPicture(game.page, webShot, 'the browser’s frame');
    await expectWatchPicture(game.page, desktopShot, 'the desktop’s frame');
    const { shares: [share], size } = await differingShares(game.page, webShot, desktopShot, [8]);
    t.diagnostic(`pixels differing by more than 8 in a channel: ${(share * 100).toFixed(3)} %`);
    assert.equal(size, undefined, size);
    assert.ok(share < 0.001, `the two frames differ in ${(share * 100).toFixed(2)} % of their pixels`);
    assert.deepEqual(errors, []);
  });

  await t.test('the page’s smaller pictures and fonts draw as the desktop’s own, and the browser draws every script as the desktop', async (t) => {
    // The desktop draws the same moments twice, from its own resource tree and from the page's: the title and a
    // race under way (played by itself), and the sign-in popup's text in a language of each script the fonts
    // were cut for. The pictures' palettes move edge pixels a little; a glyph or a picture gone missing moves a
    // whole patch far. The browser then draws each sign-in popup from the same tree, and must draw it as the
    // desktop does: its own build of the font libraries shapes and renders the same glyphs.
    const shop = await game.buttonAt('watchbody_btn_itemshop');
    // Each run: its language, whether it plays by itself, its script ({} is the run's folder), the moments its
    // script shoots and dumps, and whether the browser draws its sign-in popup too.
    const signIn = [`at 4 tap ${shop.x} ${shop.y}`, 'at 6.5 shot {}/sign-in.png', 'at 6.5 dump {}/sign-in.json', 'at 6.5 quit'];
    const runs = [
      { lang: 'en', lines: ['at 3 shot {}/title.png', 'at 3 dump {}/title.json', ...signIn], moments: ['title', 'sign-in'] },
      { lang: 'en', autoplay: true, lines: ['at 15 shot {}/race.png', 'at 15 dump {}/race.json', 'at 15 quit'], moments: ['race'] },
      ...['ru', 'he', 'th', 'hi-IN', 'ko', 'ja', 'zh-Hant'].map((lang) => ({ lang, lines: signIn, moments: ['sign-in'], inBrowser: true })),
    ];
    const expected = {
      title: (s) => s.uiStatus === UI.TITLE,
      'sign-in': (s) => s.popups.length === 1 && s.popups[0] === 'Popup_SignIn',
      race: (s) => s.run && s.run.started,
    };
    for (const [number, run] of runs.entries()) {
      const folder = (tree) => join(dir, `trees-${number}-${tree}`);
      for (const tree of ['desktop', 'page']) {
        mkdirSync(folder(tree));
        const script = join(folder(tree), 'run.script');
        writeFileSync(script, run.lines.map((line) => line.replaceAll('{}', folder(tree))).join('\n') + '\n');
        await runDesktop(
          ['--lang', run.lang, '--server', `${base}/`, '--data-dir', join(folder(tree), 'data'), '--script', script,
            ...(run.autoplay ? ['--autoplay'] : [])],
          { pageTree: tree === 'page' },
        );
      }
      for (const moment of run.moments) {
        const what = `${run.lang} ${moment}`;
        for (const tree of ['desktop', 'page']) {
          const state = JSON.parse(readFileSync(join(folder(tree), `${moment}.json`), 'utf8'));
          assert.ok(expected[moment](state), `${what}, the ${tree}'s tree: not the moment meant`);
        }
        const [a, b] = ['desktop', 'page'].map((tree) => join(folder(tree), `${moment}.png`));
        const { shares: [near, far] } = await differingShares(game.page, a, b, [8, 40]);
        t.diagnostic(`${what}: ${(near * 100).toFixed(3)} % off by more than 8, ${(far * 100).toFixed(4)} % by more than 40`);
        assert.ok(near < 0.01, `${what}: ${(near * 100).toFixed(2)} % of the pixels off by more than 8`);
        assert.ok(far < 0.0001, `${what}: ${(far * 100).toFixed(3)} % of the pixels off by more than 40`);
      }
      if (run.inBrowser) {
        const context = await browser.newContext({ viewport: { width: kWidth, height: kHeight } });
        const page = new GamePage(await context.newPage());
        page.page.on('pageerror', (error) => errors.push(error.message));
        await page.open(`${base}/?seed=${kSeed}&epoch=${kEpoch}&lang=${run.lang}&step=test`);
        await page.stepSeconds(4);
        await page.tap('watchbody_btn_itemshop');
        await page.stepSeconds(2.5);
        assert.ok(expected['sign-in'](await page.dump()), `${run.lang}: the sign-in popup in the browser`);
        const shot = join(folder('page'), 'browser-sign-in.png');
        await page.canvasShot(shot);
        await context.close();
        const { shares: [share] } = await differingShares(game.page, shot, join(folder('page'), 'sign-in.png'), [8]);
        t.diagnostic(`${run.lang} sign-in in the browser: ${(share * 100).toFixed(3)} % off by more than 8`);
        assert.ok(share < 0.001, `${run.lang}: the browser's sign-in popup differs in ${(share * 100).toFixed(2)} % of its pixels`);
      }
    }
    assert.deepEqual(errors, []);
  });

  await t.test('with the server gone, a save fails in the browser as on the desktop: a notice, not a hang', async () => {
    await game.tap('watchbody_btn_itemshop');
    await game.stepUntil((s) => s.buttons && s.buttons['ItemCard.2.buy'], 'the shop, its cards in');
    await game.stepSeconds(1);
    server.kill('SIGTERM');
    await new Promise((resolve) => server.once('exit', resolve));
    await game.tap('ItemCard.2.buy');
    const state = await game.stepUntil((s) => s.popups.includes('Popup_Notice'), 'the network notice', 40);
    assert.equal(state.loadingCount, 0, 'nothing left waiting');
    assert.deepEqual(errors, []);
  });
});

// Browsers hold a page's sound until the person first touches or presses a key. Headless chromium does not
// keep that rule, so the page's audio context is held here as a browser would hold it: suspended when made.
test('the sound starts with the first key or touch', async (t) => {
  const { base, browser } = await startSession(t, 'rovix-web-sound-');
  const gestures = {
    key: (page) => page.keyboard.press('Shift'),
    touch: (page) => page.touchscreen.tap(kWidth / 2, 4),
  };
  for (const [name, gesture] of Object.entries(gestures)) {
    await t.test(`by a ${name}`, async () => {
      const context = await browser.newContext({ viewport: { width: kWidth, height: kHeight }, hasTouch: true });
      await context.addInitScript(() => {
        const BrowserAudioContext = window.AudioContext;
        window.AudioContext = class extends BrowserAudioContext {
          constructor(...options) {
            super(...options);
            this.suspend();
          }
        };
      });
      const game = new GamePage(await context.newPage());
      await game.open(`${base}/`);
      await game.untilStatus(UI.TITLE);
      const state = () => game.page.evaluate(() => Module.SDL2.audioContext.state);
      assert.equal(await state(), 'suspended', 'no sound before the person does anything');
      await gesture(game.page);
      await game.page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: 5000 });
      await context.close();
    });
  }
});
