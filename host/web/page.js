// The page around the show: it paints what the show sends, runs the show with the options of the
// page's address, and says when the show has ended or could not run.
'use strict';

const page = {
  canvas: document.getElementById('screen'),
  notice: document.getElementById('notice'),
  message: document.getElementById('message'),
  again: document.getElementById('again'),
  image: null,
};

function setState(state) {
  document.body.dataset.state = state;
}

function tell(text, offerReplay) {
  page.message.textContent = text;
  page.again.hidden = !offerReplay;
  page.again.disabled = !offerReplay;
  page.notice.hidden = false;
}

// Called by the show (host/web/page_bridge.cpp).
window.introPage = {
  paint(rgba, width, height) {
    const canvas = page.canvas;
    if (!page.image || page.image.width !== width || page.image.height !== height) {
      canvas.width = width;
      canvas.height = height;
      page.image = new ImageData(width, height);
    }
    page.image.data.set(rgba);
    canvas.getContext('2d').putImageData(page.image, 0, 0);
    if (!('firstFrameMs' in document.body.dataset))
      document.body.dataset.firstFrameMs = performance.now().toFixed(1);
  },
  showTime(seconds) {
    document.body.dataset.showTime = seconds.toFixed(3);
  },
  problem(text) {
    setState('problem');
    tell(text, false);
  },
};

// The address's query with its escapes undone ("clock-start=12%3A00%3A00" reads as typed).
function addressQuery() {
  const query = location.search.replace(/\+/g, ' ');
  try {
    return decodeURIComponent(query);
  } catch (error) {
    return query;
  }
}

// One show at a time. A show waiting for the browser's next frame has its stack saved by the
// module, and a second one started then would corrupt it; the module refuses one, but the refused
// call's promise takes over the running one's. So the page starts a show only when none runs, and
// says so before it calls the module: a quick second Enter reaches the button before the browser
// has noticed that it is hidden.
let showing = false;

async function play(module) {
  if (showing) return;
  showing = true;
  page.again.disabled = true;
  page.notice.hidden = true;
  setState('playing');
  let status;
  try {
    status = await module.ccall('play_show', 'number', ['string'], [addressQuery()], {async: true});
  } catch (error) {
    // The module is not usable after it aborts, so no replay is offered.
    window.introPage.problem('The show stopped: ' + error.message);
    return;
  }
  showing = false;
  if (status === 0) {
    setState('ended');
    tell('The show has ended.', true);
  }
}

function startPage() {
  document.getElementById('fullscreen').addEventListener('click', () => {
    const stage = document.getElementById('stage');
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  });
  createIntro().then(module => {
    page.again.addEventListener('click', () => play(module));
    // A held key's repeats would press the button again as soon as it is offered.
    page.again.addEventListener('keydown', event => {
      if (event.repeat) event.preventDefault();
    });
    return play(module);
  }).catch(error => {
    window.introPage.problem('The show could not start: ' + error.message);
  });
}
