// Part of tovek.js, after emscripten's runtime: the calls the page makes while a run waits.
// Emscripten's ccall takes any call that returns while a run is suspended for one that was
// suspended itself, and hands it the run's promise (and the run's end to it). The exports but
// tovek_web_run never wait, so a call not made {async: true} is made with the suspension put
// aside, and gives its value at once; cwrap goes through the same ccall.
(function() {
    var emscriptens_ccall = ccall;
    ccall = function(ident, returnType, argTypes, args, opts) {
        if (opts && opts.async) {
            return emscriptens_ccall(ident, returnType, argTypes, args, opts);
        }
        var suspended = Asyncify.currData;
        Asyncify.currData = null;
        try {
            return emscriptens_ccall(ident, returnType, argTypes, args, opts);
        } finally {
            Asyncify.currData = suspended;
        }
    };
    Module['ccall'] = ccall;
})();
