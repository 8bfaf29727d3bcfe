document.querySelector("#app")!.textContent = "vemra";
