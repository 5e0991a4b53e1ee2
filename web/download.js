// A file handed to the browser as a download, under its name.
export function download(name, bytes, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type }));
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
}

// A path's last part, its file's own name without its folders ('\\' or '/' between them).
export function fileNameOf(path) {
    return path.split(/[\\/]/).pop();
}
