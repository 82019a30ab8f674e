// The page around the game: links, the console log, the house banner and the closing view.
var LibraryRondaPage = {
  ronda_js_open: function(ptr, len) {
    // noopener: the store page gets no handle on the game's window.
    window.open(UTF8ToString(ptr, len), '_blank', 'noopener');
  },

  ronda_js_log: function(ptr, len) {
    console.log(UTF8ToString(ptr, len));
  },

  ronda_js_banner_add: function(ptr, len, w, h) {
    var el = document.getElementById('ronda-banner');
    if (!el) return;
    el.dataset.unit = UTF8ToString(ptr, len);
    el.style.width = w + 'px';
    el.style.height = h + 'px';
  },

  ronda_js_banner_move__deps: ['$Ronda'],
  ronda_js_banner_move: function(x, y) {
    var el = document.getElementById('ronda-banner');
    if (!el) return;
    // The app places it in the safe area (the display it was told of); the page's origin
    // is the viewport's corner, under the notch.
    var box = Ronda.safeBox();
    el.style.left = (box.x + x) + 'px';
    el.style.top = (box.y + y) + 'px';
    el.hidden = false;
  },

  ronda_js_closing__deps: ['$Ronda', '$RondaSound'],
  ronda_js_closing: function(idioma) {
    // A page cannot close itself: the game gives way to a plain goodbye.
    Ronda.ended = true;
    var el = document.getElementById('ronda-closing');
    var text = {1: ['¡Hasta la próxima!', 'Vuelve a cargar la página para jugar otra vez.'],
                2: ['See you next time!', 'Reload the page to play again.']}[idioma] ||
               ['¡Hasta la próxima! · See you next time!', ''];
    if (el) {
      el.querySelector('h1').textContent = text[0];
      el.querySelector('p').textContent = text[1];
      el.hidden = false;
    }
    Ronda.canvas.hidden = true;
    var banner = document.getElementById('ronda-banner');
    if (banner) banner.hidden = true;
    RondaSound.close();
  },
};

mergeInto(LibraryManager.library, LibraryRondaPage);
