"""What the code generators share."""
import os


def write(path, text):
    """Writes the file unless it already holds the text: an untouched file keeps its
    time, so that a change to one list rebuilds only the users of what changed."""
    try:
        with open(path, encoding="utf-8", newline="") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)
