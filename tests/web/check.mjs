// Plays the browser build in headless Chromium, as a parent's tablet would: serves the build folder on
// 127.0.0.1, opens the page with touch, waits for the intro, taps Play with a touch event, checks the menu
// by its colours, reloads and checks the saved data is still there. Fails on any page error.
//
//   node tests/web/check.mjs SITE_DIR [--shots DIR]
//
// Talks to Chromium over its DevTools pipe (file descriptors 3 and 4), so nothing beyond node is needed.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const site = process.argv[2];
const shotsAt = process.argv.indexOf('--shots') > 0 ? process.argv[process.argv.indexOf('--shots') + 1] : null;
if (!site || !existsSync(join(site, 'index.html'))) {
  console.error('usage: node tests/web/check.mjs SITE_DIR [--shots DIR]  (SITE_DIR holds index.html)');
  process.exit(2);
}
const width = 1280, height = 720, scale = 2;  // a tablet's landscape screen at a pixel ratio of 2
const started = Date.now();
const since = () => ((Date.now() - started) / 1000).toFixed(1) + ' s';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- the server: the build folder, on loopback only
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
const server = createServer((req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
  const file = join(site, path === '/' ? 'index.html' : path);
  if (!file.startsWith(normalize(site)) || !existsSync(file)) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
  res.end(readFileSync(file));
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const url = `http://127.0.0.1:${server.address().port}/index.html`;

// ---- the browser
const profile = mkdtempSync(join(tmpdir(), 'rt-chromium-'));
const browser = spawn('chromium', [
  '--headless=new', '--remote-debugging-pipe', '--no-sandbox', '--no-first-run', '--no-default-browser-check',
  `--user-data-dir=${profile}`, `--window-size=${width},${height}`, '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required', 'about:blank',
], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
let browserLog = '';
browser.stderr.on('data', (d) => { browserLog += d; });

let nextId = 1;
const waiting = new Map();
const listeners = [];
let buffer = '';
browser.stdio[4].on('data', (chunk) => {
  buffer += chunk;
  let end;
  while ((end = buffer.indexOf('\0')) >= 0) {
    const message = JSON.parse(buffer.slice(0, end));
    buffer = buffer.slice(end + 1);
    if (message.id && waiting.has(message.id)) {
      const { resolve, reject } = waiting.get(message.id);
      waiting.delete(message.id);
      if (message.error) reject(new Error(JSON.stringify(message.error)));
      else resolve(message.result);
    } else if (message.method) {
      for (const listen of listeners) listen(message);
    }
  }
});
function send(method, params = {}, sessionId) {
  const id = nextId++;
  browser.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
  return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
}

const errors = [];
let failed = false;
function fail(why) {
  console.error(`FAIL (${since()}): ${why}`);
  failed = true;
}
async function finish() {
  for (const e of errors) console.error('page error: ' + e);
  if (errors.length) fail(`${errors.length} page error(s)`);
  browser.kill();
  server.close();
  rmSync(profile, { recursive: true, force: true });
  if (failed) {
    if (browserLog.trim()) console.error('chromium said:\n' + browserLog.split('\n').slice(-20).join('\n'));
    console.log('0 passed, 1 failed');
    process.exit(1);
  }
  console.log(`web check: passed in ${since()}`);
  console.log('1 passed, 0 failed');
  process.exit(0);
}
const timer = setTimeout(() => { fail('took longer than 4 minutes'); finish(); }, 240000);

try {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
  const page = (method, params) => send(method, params, sessionId);
  listeners.push((m) => {
    if (m.sessionId !== sessionId) return;
    if (m.method === 'Runtime.exceptionThrown') {
      const d = m.params.exceptionDetails;
      errors.push((d.exception && d.exception.description) || d.text);
    } else if (m.method === 'Runtime.consoleAPICalled' && m.params.type === 'error') {
      errors.push(m.params.args.map((a) => a.value ?? a.description).join(' '));
    } else if (m.method === 'Log.entryAdded' && m.params.entry.level === 'error') {
      errors.push(`${m.params.entry.text} ${m.params.entry.url || ''}`);
    }
  });
  await page('Runtime.enable');
  await page('Log.enable');
  await page('Page.enable');
  await page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: true });
  await page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });

  const evaluate = async (expression) => {
    const r = await page('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  };
  // The share of the screenshot's pixels (inside `region`, in page pixels) near each named colour, inside
// a box of colours, or 'vivid', read by the page from a PNG of itself.
  let shotCount = 0;
  const colours = async (name, wanted, region = null) => {
    const { data } = await page('Page.captureScreenshot', { format: 'png' });
    if (shotsAt) {
      mkdirSync(shotsAt, { recursive: true });
      writeFileSync(join(shotsAt, `${String(++shotCount).padStart(2, '0')}-${name}.png`), Buffer.from(data, 'base64'));
    }
    return evaluate(`(async () => {
      const img = new Image();
      img.src = 'data:image/png;base64,${data}';
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height), g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const k = img.width / innerWidth, region = ${JSON.stringify(region)};
      const r = region ? region.map((v) => Math.round(v * k)) : [0, 0, img.width, img.height];
      const px = g.getImageData(r[0], r[1], r[2] - r[0], r[3] - r[1]).data;
      const wanted = ${JSON.stringify(wanted)};
      const counts = Object.fromEntries(Object.keys(wanted).map((k) => [k, 0]));
      let n = 0;
      for (let i = 0; i < px.length; i += 16) {
        ++n;
        for (const [k, want] of Object.entries(wanted)) {
          if (want === 'vivid') {  // any strong colour: the channels far apart
            if (Math.max(px[i], px[i + 1], px[i + 2]) - Math.min(px[i], px[i + 1], px[i + 2]) > 80) ++counts[k];
            continue;
          }
          if (Array.isArray(want)) {  // a box of colours: [[r, g, b] lowest, [r, g, b] highest]
            if ([0, 1, 2].every((j) => px[i + j] >= want[0][j] && px[i + j] <= want[1][j])) ++counts[k];
            continue;
          }
          const v = parseInt(want.slice(1), 16);
          if (Math.abs(px[i] - (v >> 16)) + Math.abs(px[i + 1] - ((v >> 8) & 255)) + Math.abs(px[i + 2] - (v & 255)) < 30) ++counts[k];
        }
      }
      return Object.fromEntries(Object.entries(counts).map(([k, c]) => [k, c / n]));
    })()`);
  };
  const waitFor = async (what, test, seconds) => {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const value = await test();
      if (value) return value;
      if (Date.now() > until) throw new Error(`no ${what} within ${seconds} s`);
      await sleep(250);
    }
  };
  const tap = async (x, y) => {
    const point = [{ x, y, radiusX: 4, radiusY: 4, force: 1, id: 1 }];
    await page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
    await sleep(80);
    await page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };

  // Colours of the intro (its sky) and of the menu (ARCHITECTURE's shell: the menu's own background).
  const intro = { sky: '#BFE7FB' };
  const menu = JSON.parse(readFileSync(new URL('./menu-colours.json', import.meta.url)));

  const open = async (label) => {
    const t0 = Date.now();
    await page('Page.navigate', { url });
    await waitFor('start of the game', () => evaluate('!!(window.Module && Module.started)'), 60);
    const loaded = (Date.now() - t0) / 1000;
    const canvas = await evaluate('[canvas.width, canvas.height, innerWidth, innerHeight, devicePixelRatio]');
    if (canvas[0] !== canvas[2] * canvas[4] || canvas[1] !== canvas[3] * canvas[4])
      fail(`the canvas is ${canvas[0]}x${canvas[1]}, not the page's ${canvas[2]}x${canvas[3]} at ratio ${canvas[4]}`);
    console.log(`${label}: loaded and started in ${loaded.toFixed(2)} s; canvas ${canvas[0]}x${canvas[1]}`);
    await waitFor('intro', async () => (await colours(`${label}-intro`, intro)).sky > 0.2, 30);
    console.log(`${label}: intro seen at ${since()}`);
  };

  await open('first visit');
  // The browser's frame rate while the intro plays: animation frames counted over two seconds.
  const fps = await evaluate(`new Promise((done) => { let n = 0; const t0 = performance.now();
    const tick = () => { ++n; if (performance.now() - t0 < 2000) requestAnimationFrame(tick); else done(n * 1000 / (performance.now() - t0)); };
    requestAnimationFrame(tick); })`);
  console.log(`intro: ${fps.toFixed(1)} frames a second`);

  // Screen points of the game's buttons at this 16:9 size (canvas units of 2208x1242, origin centre).
  const at = (x, y) => [width / 2 + (x / 2208) * width, height / 2 - (y / 1242) * height];
  // Taps again only after a while without the screen: a transition on a slow machine takes seconds, and
  // a second tap at once could land on the next screen's button.
  const untilSeen = async (what, wanted, share, action) => {
    let tapped = 0;
    return waitFor(what, async () => {
      const c = await colours(what, wanted);
      if (Object.values(c).every((s) => s > share)) return c;
      if (action && Date.now() - tapped > 8000) {
        await action();
        tapped = Date.now();
      }
      await sleep(1000);
      return null;
    }, 40);
  };
  const album = { page: '#E7F5E1' };
  // The album's first slot: a grey outline while empty, a won sticker in full colour.
  const sticker = { vivid: 'vivid' };
  const firstSlot = [255, 195, 410, 350];
  const toAlbum = async (label) => {
    await sleep(2500);  // the Play button comes in with the intro
    const menuSeen = await untilSeen(`${label}-menu`, menu, 0.02, () => tap(...at(0, -60)));
    console.log(`${label}: Play tapped, menu seen at ${since()}: ${JSON.stringify(menuSeen)}`);
    await sleep(1000);
    await untilSeen(`${label}-album`, album, 0.3, () => tap(1130, 100));
    await sleep(1500);  // the album's pages settle
    return (await colours(`${label}-album`, sticker, firstSlot)).vivid;
  };
  const before = await toAlbum('first visit');
  console.log(`first visit: album seen, first slot vivid share ${before.toFixed(4)}`);
  if (before > 0.01) fail('the album of a first visit already shows a won sticker');
  // Back to the menu and into the bath, by touch: its bathroom of pale aqua tiles fills the screen.
  await untilSeen('first visit-menu again', menu, 0.02, () => tap(120, 100));
  const bath = await untilSeen('first visit-bath', { tiles: [[150, 200, 225], [220, 245, 249]] }, 0.5, () => tap(205, 380));
  console.log(`first visit: the bath opened by touch at ${since()}: ${JSON.stringify(bath)}`);

  // A bath played through by its play script, in this browser, on this page's storage.
  const flushes = await evaluate('Module.persisted || 0');
  const won = new Promise((resolve) => listeners.push((m) => {
    if (m.method === 'Runtime.consoleAPICalled' &&
        m.params.args.some((a) => String(a.value).includes('bath played to its end'))) resolve();
  }));
  await page('Page.navigate', { url: url + '?arg=--headless&arg=--seed&arg=1&arg=--minigame&arg=bath&arg=--autoplay' });
  await Promise.race([won, sleep(120000).then(() => { throw new Error('the bath did not play to its end'); })]);
  await waitFor('the win flushed to the browser storage', () => evaluate('(Module.persisted || 0) > 0'), 30);
  console.log(`bath played to its end in the browser at ${since()} (${flushes} flushes before)`);

  await open('reload');
  await toAlbum('reload');
  // The album's pages come in slowly on a busy machine: look again until the sticker's colours show.
  const after = await waitFor('the won sticker in the album after the reload', async () => {
    const vivid = (await colours('reload-album', sticker, firstSlot)).vivid;
    return vivid > 0.02 ? vivid : null;
  }, 20).catch((e) => { fail(e.message); return 0; });
  console.log(`reload: album seen, first slot vivid share ${after.toFixed(4)}`);

  // The tablet turned to portrait: the canvas follows at the same pixel ratio, the game letterboxed at
  // 4:3 between the ink bars.
  await page('Emulation.setDeviceMetricsOverride', { width: height, height: width, deviceScaleFactor: scale, mobile: true });
  const turned = await waitFor('canvas following the rotation', async () => {
    const c = await evaluate('[canvas.width, canvas.height, innerWidth, innerHeight]');
    return c[0] === c[2] * scale && c[1] === c[3] * scale && c[0] < c[1] ? c : null;
  }, 10);
  await sleep(500);
  const bars = await colours('portrait', { bars: '#2E2A3A' });
  console.log(`portrait: canvas ${turned[0]}x${turned[1]}, bars ${bars.bars.toFixed(2)} of the screen`);
  if (bars.bars < 0.3 || bars.bars > 0.8) fail('the portrait screen is not the game between letterbox bars');
} catch (e) {
  fail(e.message);
}
clearTimeout(timer);
await finish();
