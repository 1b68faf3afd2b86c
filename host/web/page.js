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

async function play(module) {
  page.notice.hidden = true;
  setState('playing');
  const status = await module.ccall('play_show', 'number', ['string'], [addressQuery()], {async: true});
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
    return play(module);
  }).catch(error => {
    window.introPage.problem('The show could not start: ' + error.message);
  });
}
