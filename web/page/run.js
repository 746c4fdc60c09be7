// What the page's parts share of the run: the program's module object, which
// emscripten's kelvara.js fills in (start.js gives it to it as window.Module),
// and what the page knows of the run, which start.js gives the tests as
// window.kelvara.
export const program = {};

export const state = {
  ready: false, sounds: [], ended: null, presents: 0, looks: 0, looksAtPress: 0,
  announcements: [], failure: null,
};
