// The page around the show: it paints what the show sends, runs the show with the options of the
// page's address, hands the viewer's keys and controls to the show as commands, shows where the
// show stands, and says when the show has ended or could not run.
'use strict';

const byId = id => document.getElementById(id);
const page = {
  stage: byId('stage'),
  canvas: byId('screen'),
  context: null,
  bar: byId('bar'),
  notice: byId('notice'),
  message: byId('message'),
  again: byId('again'),
  play: byId('play'),
  scrubber: byId('scrubber'),
  marks: byId('marks'),
  time: byId('time'),
  slower: byId('slower'),
  speed: byId('speed'),
  faster: byId('faster'),
  loop: byId('loop'),
  fullscreen: byId('fullscreen'),
  copyLink: byId('copy-link'),
  status: byId('status'),
  statusText: byId('status-text'),
  link: byId('link'),
  keys: byId('keys'),
  keyList: byId('key-list'),
  spoken: byId('spoken'),
  image: null,
};

// The show's clock start, time line, the keys it takes and where it stands, as the module last
// told them, and when (on the page's clock) it told where it stands.
const show = {clockStart: null, length: 0, scenes: [], keys: new Set(), state: null, stateAt_ms: 0};

// The intro's own names for what a screen reader is told: the countdown runs to the farewell.
const countdownScene = 'logo and countdown';
const farewellScene = 'farewell';
const countdownSeconds = 60;
// Where a page opens for a viewer who asked for less motion: the title's pause, held.
const reducedMotionStart = 't=3&paused';

function setState(state) {
  document.body.dataset.state = state;
}

// Changes to the document only where they change something: each costs the browser a frame.
function setText(element, text) {
  if (element.textContent !== text) element.textContent = text;
}
function setAttribute(element, name, value) {
  if (element.getAttribute(name) !== String(value)) element.setAttribute(name, value);
}

function tell(text, offerReplay) {
  page.message.textContent = text;
  page.again.hidden = !offerReplay;
  page.again.disabled = !offerReplay;
  page.notice.hidden = false;
}

// For a screen reader, through the live region.
function say(text) {
  page.spoken.textContent = text;
}

let statusTimer = 0;
function flash(text, link) {
  setText(page.statusText, text);
  page.link.hidden = link === undefined;
  if (link !== undefined) page.link.value = link;
  page.status.hidden = false;
  clearTimeout(statusTimer);
  statusTimer = setTimeout(() => { page.status.hidden = true; }, link === undefined ? 3000 : 15000);
}

// "1:16.07": minutes, then seconds to the hundredth, as the other hosts' position line writes it.
function clock(seconds) {
  const hundredths = Math.floor(Math.max(0, seconds) * 100);
  const two = n => String(n).padStart(2, '0');
  return `${Math.floor(hundredths / 6000)}:${two(Math.floor(hundredths / 100) % 60)}.${two(hundredths % 100)}`;
}

// "1/2×", "1.1×", "0.826×": the halves as fractions, the 10 % steps to three digits, as the
// position line writes them.
function speedText(speed) {
  return speed < 1 && Number.isInteger(1 / speed) ? `1/${1 / speed}×` : `${Number(speed.toPrecision(3))}×`;
}

// What the viewer asks of the show, in order; the module takes them one by one while it plays
// (host/web/web_screen.cpp) and, while paused, waits for the next.
const commands = {
  queue: [],
  wake: null,
  push(command) {
    if (!showing) return;
    const last = this.queue.at(-1);
    // A scrubber dragged faster than the show lands: only the latest place matters.
    if ('seek' in command && last && 'seek' in last) this.queue[this.queue.length - 1] = command;
    else this.queue.push(command);
    if (this.wake) this.wake();
  },
  take() {
    return this.queue.shift();
  },
  // Resolves when a command comes, or after `delay_ms` (never when Infinity). The timer is
  // rounded up: a wake before the show's moment would only sleep again.
  arrival(delay_ms) {
    if (this.queue.length) return Promise.resolve();
    return new Promise(resolve => {
      const timer = Number.isFinite(delay_ms) ? setTimeout(() => this.woken(), Math.ceil(delay_ms)) : 0;
      this.wake = () => {
        clearTimeout(timer);
        this.wake = null;
        resolve();
      };
    });
  },
  woken() {
    if (this.wake) this.wake();
  },
  clear() {
    this.queue.length = 0;
  },
};

// What the screen reader is told as the show moves: each scene, the countdown's seconds at most
// once a second, and the farewell's lines (from the text screen, see text()).
const told = {scene: null, secondsLeft: null, secondsAt: -Infinity};
function tellProgress(state) {
  if (state.scene !== told.scene) {
    told.scene = state.scene;
    if (state.scene !== farewellScene) say(state.scene === 'end' ? 'The end of the show' : `Scene: ${state.scene}`);
  }
  const farewell = show.scenes.find(scene => scene.name === farewellScene);
  if (state.scene !== countdownScene || !farewell) return;
  const left = Math.floor(farewell.at - state.position);
  const now = performance.now();
  if (left >= countdownSeconds || left === told.secondsLeft || now - told.secondsAt < 1000) return;
  told.secondsLeft = left;
  told.secondsAt = now;
  say(left === 1 ? '1 second left' : `${left} seconds left`);
}

// The canvas's drawing context: opaque, so that the browser need not blend the picture with the
// page, and desynchronized, so that a changed picture goes to the display without a frame of the
// whole document (its style, layout and paint), which costs the browser about twice as much.
function canvasContext() {
  if (!page.context) page.context = page.canvas.getContext('2d', {alpha: false, desynchronized: true});
  return page.context;
}

// Whether the viewer can see the bar: it is faded out while the show plays untouched.
const barSeen = () => !('idle' in document.body.dataset) || page.bar.matches(':focus-within');

// The clock and the scrubber while the bar is seen. The show reports where it stands whenever
// its screen changes; while it plays, the clock moves every tenth of a second, from the latest
// report carried on at the show's speed, however often the screen changes. A bar faded out is
// left alone until it comes back.
const clockStep_ms = 100;
let clockTimer = 0;
function showPosition() {
  clearTimeout(clockTimer);
  clockTimer = 0;
  const state = show.state;
  if (!state || !barSeen()) return;
  const moving = showing && !state.paused;
  const position = moving
    ? Math.min(show.length, state.position + ((performance.now() - show.stateAt_ms) / 1000) * state.speed)
    : state.position;
  setText(page.time, `${clock(position)} / ${clock(show.length)}`);
  // The scrubber holds hundredths: a value that rounds to the one it holds changes nothing.
  const place = String(Math.round(position * 100) / 100);
  if (!scrubbing && page.scrubber.value !== place) page.scrubber.value = place;
  setAttribute(page.scrubber, 'aria-valuetext', `${clock(position)}, ${state.scene}`);
  if (moving) clockTimer = setTimeout(showPosition, clockStep_ms);
}

// Called by the show (host/web/page_bridge.cpp).
window.introPage = {
  // `rgba` is the whole picture, of which only `changed` is new to the canvas. It stays where it
  // lies until the next paint, so the picture kept for a dropped canvas is a view of it.
  paint(rgba, width, height, changed) {
    const canvas = page.canvas;
    const image = page.image;
    if (!image || image.width !== width || image.height !== height || image.data.buffer !== rgba.buffer ||
        image.data.byteOffset !== rgba.byteOffset) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      page.image = new ImageData(rgba, width, height);
    }
    canvasContext().putImageData(page.image, 0, 0, changed.x, changed.y, changed.width, changed.height);
    if (!('firstFrameMs' in document.body.dataset))
      document.body.dataset.firstFrameMs = performance.now().toFixed(1);
  },
  // The clock start comes first in every show, then the time line, its scenes and keys.
  clockStart(timeOfDay) {
    show.clockStart = timeOfDay;
  },
  length(seconds) {
    if (!('playerReadyMs' in document.body.dataset))
      document.body.dataset.playerReadyMs = performance.now().toFixed(1);
    show.length = seconds;
    show.scenes = [];
    show.keys.clear();
    page.scrubber.max = seconds;
    page.marks.replaceChildren();
    page.keyList.replaceChildren();
  },
  scene(name, at) {
    show.scenes.push({name, at});
    const mark = document.createElement('span');
    mark.style.left = `${(100 * at) / show.length}%`;
    mark.title = name;
    page.marks.append(mark);
  },
  key(name, label, help) {
    show.keys.add(name);
    const row = page.keyList.insertRow();
    row.insertCell().textContent = label;
    row.insertCell().textContent = help;
  },
  // Told when the show's state has changed and when the screen has: not between two changes.
  // Told at every picture: what changes only at the viewer's word is looked at only then, and
  // the bar's clock, when it is seen, follows at its own pace.
  state(state) {
    const before = show.state;
    show.state = state;
    show.stateAt_ms = performance.now();
    const body = document.body.dataset;
    // Every digit: told once as a still begins, the moment must not round to before it.
    body.showTime = state.position;
    if (!before || before.paused !== state.paused || before.speed !== state.speed || before.loop !== state.loop) {
      body.paused = state.paused;
      setText(page.play, state.paused ? 'Play' : 'Pause');
      setAttribute(page.play, 'aria-label', page.play.textContent);
      setText(page.speed, speedText(state.speed));
      setAttribute(page.loop, 'aria-pressed', state.loop);
    }
    if (!before || before.paused !== state.paused) wakeBar();
    else if (!clockTimer) showPosition();
    tellProgress(state);
  },
  text(lines) {
    if (lines) say(lines);
    page.canvas.setAttribute('aria-label', lines ? `the show: ${lines}` : 'the show');
  },
  takeCommand() {
    return commands.take();
  },
  commandArrives(delay_ms) {
    return commands.arrival(delay_ms);
  },
  saveScreenshot(seconds) {
    const name = `intro-${seconds.toFixed(2).padStart(5, '0')}.png`;
    page.canvas.toBlob(blob => {
      if (!blob) return flash('The screen could not be saved');
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
      flash(`Saved ${name}`);
    }, 'image/png');
  },
  toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (page.stage.requestFullscreen) page.stage.requestFullscreen().catch(() => {});
  },
  showKeys(shown) {
    page.keys.hidden = !shown;
  },
  problem(text) {
    setState('problem');
    tell(text, false);
  },
};

// The address's name=value pairs as they stand, escapes and all: the module undoes them itself,
// and undoing them here first would split a value holding "%26". Names are undone only to be
// recognised.
function addressPairs() {
  return location.search.slice(1).split('&').filter(text => text).map(text => {
    const name = text.split('=')[0];
    try {
      return {text, name: decodeURIComponent(name)};
    } catch {
      return {text, name};
    }
  });
}
const momentNames = ['t', 'start-at'];
const joinPairs = pairs => pairs.map(pair => pair.text).join('&');

const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)').matches;

function firstQuery() {
  const pairs = addressPairs();
  if (reducedMotion && !pairs.some(pair => momentNames.includes(pair.name))) pairs.push({text: reducedMotionStart});
  return joinPairs(pairs);
}

// "Play again" plays from the start, whatever moment the address opened at.
function againQuery() {
  return joinPairs(addressPairs().filter(pair => !momentNames.includes(pair.name) && pair.name !== 'paused'));
}

// The page's address for the moment on the screen, with the address's other options. The same
// moment shows other screens on another clock start: one the address leaves to the local time is
// written as the show took it.
function momentLink() {
  const t = show.state ? show.state.link : 0;
  const others = addressPairs().filter(pair => !momentNames.includes(pair.name));
  if (show.clockStart && !others.some(pair => pair.name === 'clock-start'))
    others.push({text: `clock-start=${show.clockStart}`});
  return `${location.origin}${location.pathname}?${joinPairs([{text: `t=${t}`}, ...others])}`;
}

async function copyMomentLink() {
  const link = momentLink();
  document.body.dataset.link = link;
  try {
    await navigator.clipboard.writeText(link);
    flash('Link copied: ', link);
  } catch {
    flash('Copy this link: ', link);
    page.link.select();
  }
}

// The bar fades while the show plays untouched, and comes back on a touch, a key or a pause.
let idleTimer = 0;
function wakeBar() {
  delete document.body.dataset.idle;
  showPosition();
  clearTimeout(idleTimer);
  idleTimer = setTimeout(() => {
    if (showing && show.state && !show.state.paused) document.body.dataset.idle = '';
  }, 3000);
}

let scrubbing = false;
let lastSeek = null;
function seekToScrubber(event) {
  const seconds = Number(page.scrubber.value);
  // A change after the input events of the same move asks for nothing new.
  if (event.type === 'change' && seconds === lastSeek) return;
  lastSeek = seconds;
  commands.push({seek: seconds});
}

function enableControls(on) {
  for (const control of [page.play, page.scrubber, page.slower, page.faster, page.loop]) control.disabled = !on;
}

// One show at a time. A show waiting for a command or a timer has its stack saved by the module,
// and a second one started then would corrupt it; the module refuses one, but the refused call's
// promise takes over the running one's. So the page starts a show only when none runs, and says
// so before it calls the module: a quick second Enter reaches the button before the browser has
// noticed that it is hidden.
let showing = false;

async function play(module, query) {
  if (showing) return;
  showing = true;
  commands.clear();
  page.again.disabled = true;
  page.notice.hidden = true;
  page.keys.hidden = true;
  show.state = null;
  show.clockStart = null;
  told.scene = null;
  setState('playing');
  enableControls(true);
  wakeBar();
  let status;
  try {
    status = await module.ccall('play_show', 'number', ['string'], [query], {async: true});
  } catch (error) {
    // The module is not usable after it aborts, so no replay is offered.
    window.introPage.problem('The show stopped: ' + error.message);
    return;
  }
  showing = false;
  commands.clear();
  page.keys.hidden = true;
  enableControls(false);
  wakeBar();
  if (status === 0) {
    setState('ended');
    tell('The show has ended.', true);
    say('The show has ended.');
  }
}

// The show's name of a key (the browser's, and Alt+Enter), or null for a key left to the browser:
// its shortcuts with Ctrl, Alt or Meta, a key it acts on whatever the page does (F11 in some
// browsers), and Esc while fullscreen, with which the browser leaves fullscreen itself.
function showKeyOf(event) {
  if (event.ctrlKey || event.metaKey || !event.cancelable) return null;
  const key = event.altKey ? (event.key === 'Enter' ? 'Alt+Enter' : null) : event.key;
  if (key === 'Escape' && document.fullscreenElement) return null;
  return show.keys.has(key) ? key : null;
}

function listen() {
  // The keys the show takes, wherever the focus is.
  document.addEventListener('keydown', event => {
    // A held key's repeats would press a button again and again, "Play again" as soon as it is offered.
    if (event.key === 'Enter' && event.repeat && event.target instanceof HTMLButtonElement) event.preventDefault();
    const key = showing && showKeyOf(event);
    if (!key) return;
    event.preventDefault();
    commands.push({key});
  });
  // Some browsers press a focused button when Space is released, even when its press was taken.
  document.addEventListener('keyup', event => {
    if (showing && showKeyOf(event)) event.preventDefault();
  });
  const pressKey = key => () => commands.push({key});
  page.play.addEventListener('click', pressKey(' '));
  page.slower.addEventListener('click', pressKey('{'));
  page.faster.addEventListener('click', pressKey('}'));
  page.loop.addEventListener('click', pressKey('l'));
  page.fullscreen.addEventListener('click', () => window.introPage.toggleFullscreen());
  page.copyLink.addEventListener('click', copyMomentLink);
  page.scrubber.addEventListener('pointerdown', () => { scrubbing = true; });
  window.addEventListener('pointerup', () => { scrubbing = false; });
  page.scrubber.addEventListener('input', seekToScrubber);
  page.scrubber.addEventListener('change', seekToScrubber);
  // The show keeps the list up until it is told to take it down, as by `?`.
  page.keys.addEventListener('click', () => {
    if (showing) commands.push({key: '?'});
    else page.keys.hidden = true;
  });
  for (const type of ['pointermove', 'pointerdown', 'keydown']) document.addEventListener(type, wakeBar);
  // A browser may drop a hidden page's canvas; the picture kept here goes back on it.
  page.canvas.addEventListener('contextrestored', () => {
    if (page.image) canvasContext().putImageData(page.image, 0, 0);
  });
}

// The module's code, compiled from the start by the page's head (index.html), made an instance
// with the module's imports.
function instantiateWasm(imports, receive) {
  introWasm.then(code => WebAssembly.instantiate(code, imports).then(instance => receive(instance, code)))
    .catch(error => window.introPage.problem('The show could not start: ' + error.message));
  return {};
}

function startPage() {
  listen();
  createIntro({instantiateWasm}).then(module => {
    page.again.addEventListener('click', () => play(module, againQuery()));
    const first = play(module, firstQuery());
    if (reducedMotion) page.play.focus();
    return first;
  }).catch(error => {
    window.introPage.problem('The show could not start: ' + error.message);
  });
}
