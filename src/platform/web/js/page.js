// The page around the game: links, the console log, the house banner and the closing view.
var LibraryRondaPage = {
  $RondaPage__deps: ['$Ronda'],
  $RondaPage__postset: 'RondaPage.init();',
  $RondaPage: {
    init: function() {
      // The banner is placed again for the new viewport, once the app runs.
      Ronda.onDisplayChange.push(function() {
        if (Ronda.ctx && !Ronda.ended) _ronda_display_changed();
      });
    },

    // A fresh start, as opening the app would give: the start URL loads anew, so nothing of
    // the ended run (scores, screen, audio) is carried over.
    playAgain: function() {
      window.location.replace(new URL('./', window.location.href).href);
    },
  },

  ronda_js_open: function(ptr, len) {
    // noopener: the store page gets no handle on the game's window.
    window.open(UTF8ToString(ptr, len), '_blank', 'noopener');
  },

  ronda_js_log: function(ptr, len) {
    console.log(UTF8ToString(ptr, len));
  },

  ronda_js_banner_add__deps: ['$RondaPage'],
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
    // The app places it on the stage (the display it was told of, the safe area); the
    // page's origin is the viewport's corner, under the notch.
    var at = Ronda.stageOrigin();
    el.style.left = (at[0] + x) + 'px';
    el.style.top = (at[1] + y) + 'px';
    el.hidden = false;
  },

  ronda_js_closing__deps: ['$Ronda', '$RondaSound', '$RondaPage'],
  ronda_js_closing: function(idioma) {
    // A page cannot close itself: the game gives way to a goodbye with a way back in, which
    // an installed app, with no reload button, needs.
    Ronda.ended = true;
    var el = document.getElementById('ronda-closing');
    var text = {1: ['¡Hasta la próxima!', 'Gracias por jugar.', 'Jugar otra vez'],
                2: ['See you next time!', 'Thanks for playing.', 'Play again']}[idioma] ||
               ['¡Hasta la próxima! · See you next time!', '', 'Jugar otra vez · Play again'];
    if (el) {
      el.querySelector('h1').textContent = text[0];
      el.querySelector('p').textContent = text[1];
      var again = el.querySelector('button');
      if (again) {
        again.textContent = text[2];
        again.onclick = RondaPage.playAgain;
      }
      el.hidden = false;
      if (again) again.focus();
    }
    Ronda.canvas.hidden = true;
    var banner = document.getElementById('ronda-banner');
    if (banner) banner.hidden = true;
    RondaSound.close();
  },
};

mergeInto(LibraryManager.library, LibraryRondaPage);
